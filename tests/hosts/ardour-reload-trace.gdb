# Which calls Ardour makes into KELU's VST3 while it opens a session, and on which thread.
# Keep a session from the round trip, then run its reload phase under gdb:
#
#   KEEP=1 tests/hosts/ardour-roundtrip.sh PATH/TO/KELU.vst3      # prints "keeping DIR"
#   HOME=DIR/home LD_LIBRARY_PATH=/usr/lib/ardour7 ARDOUR_DATA_PATH=/usr/share/ardour7 \
#   ARDOUR_CONFIG_PATH=/etc/ardour7 ARDOUR_DLL_PATH=/usr/lib/ardour7 \
#     gdb -q --batch -x tests/hosts/ardour-reload-trace.gdb --args /usr/lib/ardour7/luasession \
#     tests/hosts/ardour-roundtrip.lua reload DIR/VST3/session VST3 KELU 2>&1 | grep -v '^\[' > trace.txt
#
# Each stop prints "=== what | thread N 'name' (main)" and a short backtrace. Parameter ids:
# Mix 108124, Output 1141971201, program 1886548852 ('prst'). Lines "output (plug-in -> host)"
# are parameter changes the plug-in reports from process(), with the process call's number.
set pagination off
set breakpoint pending on
set confirm off
handle SIG32 SIG33 SIG34 SIGPIPE nostop noprint pass

python
import gdb

WATCHED = {108124: "Mix", 1141971201: "Output", 1886548852: "program"}
state = {"calls": 0, "outs": set(), "ins": set(), "bp": None}

def where(tag):
    t = gdb.selected_thread()
    main = t.ptid[1] == gdb.selected_inferior().pid
    print("=== %s | thread %d '%s'%s | process calls so far %d" % (tag, t.num, t.name, " (main)" if main else "", state["calls"]))

class Where(gdb.Command):
    def __init__(self): super().__init__("where_am_i", gdb.COMMAND_USER)
    def invoke(self, arg, from_tty): where(arg)
Where()

class AddParameterData(gdb.Breakpoint):
    """IParameterChanges::addParameterData on the host's queues (id passed by reference)."""
    def stop(self):
        this = int(gdb.parse_and_eval("$rdi"))
        pid = int(gdb.parse_and_eval("*(unsigned*)$rsi"))
        if pid in WATCHED:
            queue = "output (plug-in -> host)" if this in state["outs"] else "input (host -> plug-in)" if this in state["ins"] else "other"
            print("=== %s %s in process call %d | thread '%s'" % (queue, WATCHED[pid], state["calls"], gdb.selected_thread().name))
        return False

class Process(gdb.Breakpoint):
    """Counts process() calls and finds the host's parameter queues in ProcessData."""
    def stop(self):
        state["calls"] += 1
        data = int(gdb.parse_and_eval("$rsi"))
        inp = int(gdb.parse_and_eval("*(unsigned long*)(%d + 40)" % data))
        out = int(gdb.parse_and_eval("*(unsigned long*)(%d + 48)" % data))
        state["ins"].add(inp)
        state["outs"].add(out)
        if state["bp"] is None and out:
            state["bp"] = AddParameterData("*%d" % int(gdb.parse_and_eval("(*(unsigned long**)%d)[5]" % out)), internal=True)
        return False

Process("juce::JuceVST3Component::process")
end

define traced
  where_am_i $arg0
  bt 6
  continue
end

# Ardour's side
break ARDOUR::VST3Plugin::set_state
commands
  traced VST3Plugin::set_state
end
break ARDOUR::VST3Plugin::load_preset
commands
  traced VST3Plugin::load_preset
end
break Steinberg::VST3PI::set_program
commands
  traced VST3PI::set_program
end
break Steinberg::VST3PI::performEdit
commands
  traced VST3PI::performEdit
end

# the plug-in
break KeluAudioProcessor::setStateInformation
commands
  traced setStateInformation
end
break KeluAudioProcessor::getStateInformation
commands
  traced getStateInformation
end
break KeluAudioProcessor::setCurrentProgram
commands
  where_am_i setCurrentProgram
  printf "program=%d\n", $esi
  bt 10
  continue
end
break KeluAudioProcessor::applyPreset
commands
  traced applyPreset
end
break juce::JuceVST3EditController::setComponentState
commands
  traced setComponentState
end
break juce::JuceVST3EditController::ProgramChangeParameter::setNormalized
commands
  where_am_i ProgramChangeParameter::setNormalized
  printf "value=%f\n", $xmm0.v2_double[0]
  continue
end
# setParamNormalized, for the watched ids only; Ardour enters through the thunk.
break Steinberg::Vst::EditController::setParamNormalized if $esi == 108124 || $esi == 1141971201 || $esi == 1886548852
commands
  where_am_i setParamNormalized
  printf "id=%u value=%f\n", $esi, $xmm0.v2_double[0]
  bt 4
  continue
end
break 'non-virtual thunk to Steinberg::Vst::EditController::setParamNormalized(unsigned int, double)' if $esi == 108124 || $esi == 1141971201 || $esi == 1886548852
commands
  where_am_i setParamNormalized(host)
  printf "id=%u value=%f\n", $esi, $xmm0.v2_double[0]
  bt 4
  continue
end
run
