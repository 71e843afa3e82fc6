-- Ardour session round trip of KELU, run by ardour-roundtrip.sh through ardour7-lua.
--
--   ardour7-lua ardour-roundtrip.lua MODE SESSION_DIR TYPE PLUGIN
--
-- MODE "create": record a stereo take from the Dummy backend's generator on track "Drums",
--   insert the plug-in there, load "Drum Glue" from Ardour's preset list (render "plain"; the
--   preset must read as unmodified), set Mix 80 % and Output -1 dB (renders "A1" and "A2"; now
--   modified), save, close_session(), load the session again in this process (render "B").
-- MODE "reload": open the saved session in a fresh process (render "C").
-- TYPE is "VST3" or "LV2"; PLUGIN is the name (VST3) or URI (LV2).
--
-- A render is a take recorded on track "Print", which "Drums" feeds: Session:simple_export()
-- corrupts Ardour 7.3's heap in most headless runs, even in an empty session. Every render
-- comes from a plug-in instance that has processed nothing but silence: deactivating and
-- activating does not clear KELU's state in the LV2 (JUCE 7.0.5's LV2 activate is empty),
-- so in "create" each render gets a new instance, set up the same way.
-- Facts for the shell script go to stdout as "@@ key value" lines.

local mode, session_dir, ptype, plugin_id = arg[1], arg[2], arg[3], arg[4]
assert(plugin_id, "usage: MODE SESSION_DIR TYPE PLUGIN")

local RATE = 48000
local SOURCE_SAMPLES = 4 * RATE
local RENDER_SAMPLES = 3 * RATE
local PRESET = "Drum Glue"
local MIX_PERCENT, OUTPUT_DB = 80, -1

local function fact(key, value) print("@@ " .. key .. " " .. tostring(value)) end

local function set_backend()
	local be = AudioEngine:set_backend("None (Dummy)", "", "")
	assert(be, "no Dummy backend")
	be:set_driver("10x Speed")               -- record faster than real time
	be:set_device_name("Square Sweep Swell") -- the generator feeding system:capture_*
end

local function track(s, name) return s:route_by_name(name):to_track() end
local function kelu_insert(s) return track(s, "Drums"):nth_plugin(0) end

-- The control labelled label: a VST3 parameter or an LV2 property alike.
local function find_control(proc, label)
	local auto = proc:to_automatable()
	for param in auto:all_automatable_params():iter() do
		local c = auto:automation_control(param, false)
		if c:desc().label == label then return c, param end
	end
	error("no control " .. label)
end

-- VST3 controls are normalised (0..1), LV2 properties carry real units; both map linearly here.
local function normalised(desc, hi) return desc.lower == 0 and desc.upper == 1 and hi ~= 1 end
local function to_control(desc, real, lo, hi)
	return normalised(desc, hi) and (real - lo) / (hi - lo) or real
end
local function to_real(desc, v, lo, hi)
	return normalised(desc, hi) and lo + v * (hi - lo) or v
end

-- Mix and Output as Ardour's controls hold them and, for VST3, as the plug-in reports them.
local function report_levels(s, tag)
	ARDOUR.LuaAPI.wait_for_process_callback(8, 2000) -- LV2 properties arrive from the plug-in
	local proc = kelu_insert(s)
	for _, p in ipairs({ { "Mix", 0, 100 }, { "Output", -12, 12 } }) do
		local c, param = find_control(proc, p[1])
		local desc = c:desc()
		fact(tag .. "." .. p[1] .. ".control", string.format("%.4f", to_real(desc, c:get_value(), p[2], p[3])))
		if param:type() == ARDOUR.AutomationType.PluginAutomation then
			local v = ARDOUR.LuaAPI.get_processor_param(proc, param:id(), true)
			fact(tag .. "." .. p[1] .. ".plugin", string.format("%.4f", to_real(desc, v, p[2], p[3])))
		end
	end
	fact(tag .. ".last_preset", "'" .. proc:to_insert():plugin(0):last_preset().label .. "'")
end

-- Whether Ardour counts the plug-in's parameters as changed since the preset it last loaded
-- (what its preset list marks with a "*"), read from a snapshot of the session: after a pause in
-- which anything the plug-in still has to tell arrives, as it would while a user looks.
local function report_preset_modified(s, tag)
	ARDOUR.LuaAPI.usleep(300000)
	ARDOUR.LuaAPI.wait_for_process_callback(8, 2000)
	s:save_state("preset-check", false, false, false, false, false)
	local flags = {}
	for line in io.lines(session_dir .. "/preset-check.ardour") do
		for v in line:gmatch('parameter%-changed%-since%-last%-preset="(%d)"') do flags[#flags + 1] = v end
	end
	assert(#flags == 1, "one plug-in expected in the snapshot, found " .. #flags)
	fact(tag .. ".modified", flags[1])
end

local function wait_until(cond, what)
	local deadline = ARDOUR.LuaAPI.monotonic_time() + 30e6
	while not cond() do
		assert(ARDOUR.LuaAPI.monotonic_time() < deadline, what .. " timed out")
		ARDOUR.LuaAPI.usleep(5000)
	end
end

-- Record samples from position 0 on track t; returns the new region.
local function record(s, t, samples)
	local before = {}
	for r in t:playlist():region_list():iter() do before[r:name()] = true end
	t:rec_enable_control():set_value(1, PBD.GroupControlDisposition.NoGroup)
	s:maybe_enable_record(false)
	ARDOUR.LuaAPI.wait_for_process_callback(4, 2000)
	s:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
	wait_until(function() return s:transport_sample() >= samples end, "recording")
	s:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
	wait_until(function() return s:transport_stopped() end, "stopping")
	s:disable_record(false, false)
	t:rec_enable_control():set_value(0, PBD.GroupControlDisposition.NoGroup)
	ARDOUR.LuaAPI.wait_for_process_callback(4, 2000)
	s:request_locate(0, false, ARDOUR.LocateTransportDisposition.MustStop, ARDOUR.TransportRequestSource.TRS_UI)
	wait_until(function() return s:transport_sample() == 0 end, "locating")
	local new
	for r in t:playlist():region_list():iter() do
		if not before[r:name()] then new = r end
	end
	assert(new and new:length():samples() >= samples - 2048, "no complete take recorded")
	return new
end

local function render(s, name)
	local take = record(s, track(s, "Print"), RENDER_SAMPLES)
	for c = 0, 1 do fact("render." .. name .. "." .. c, take:source(c):to_filesource():path()) end
end

-- Presets and enumerations as Ardour lists them.
local function report_listing(proc)
	local plug = proc:to_insert():plugin(0)
	fact("category", "'" .. plug:get_info().category .. "'") -- where the add-plug-in dialog files it
	local info_presets = 0
	for _ in plug:get_info():get_presets(false):iter() do info_presets = info_presets + 1 end
	fact("presets.plugin_info", info_presets) -- what the add-plug-in dialog offers

	local rec = plug:preset_by_label(PRESET)
	fact("presets.by_label", rec and rec.uri or "none")
	if rec and rec.uri:match("^VST3%-P:") then
		-- VST3 program presets exist only on an instance: count them by URI.
		local prefix, n = rec.uri:match("^(VST3%-P:%x+:)"), 0
		while plug:preset_by_uri(prefix .. string.format("%04d", n)) do n = n + 1 end
		fact("presets.vst3_programs", n)
	end

	local c, param = find_control(proc, "Character")
	local desc = c:desc()
	fact("character.enumeration", desc.enumeration)
	fact("character.integer_step", desc.integer_step)
	fact("character.range", desc.lower .. ".." .. desc.upper)
	if param:type() == ARDOUR.AutomationType.PluginAutomation then
		local _, pd = plug:get_parameter_descriptor(param:id(), ARDOUR.ParameterDescriptor())
		local points = 0
		for _ in pairs(ARDOUR.LuaAPI.desc_scale_points(pd[2])) do points = points + 1 end
		fact("character.scale_points", points)
	end
end

local function create()
	local s = create_session(session_dir, "roundtrip", RATE)
	assert(s, "cannot create session")
	local function new_track(name)
		return s:new_audio_track(2, 2, nil, 1, name, ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front()
	end
	local drums, print_track = new_track("Drums"), new_track("Print")
	for c = 0, 1 do
		drums:input():audio(c):disconnect_all()
		drums:input():audio(c):connect("system:capture_" .. (c + 1))
	end
	record(s, drums, SOURCE_SAMPLES)
	-- From now on "Drums" plays its take into "Print" and nowhere else.
	for c = 0, 1 do
		drums:output():audio(c):disconnect_all()
		print_track:input():audio(c):disconnect_all()
		print_track:output():audio(c):disconnect_all()
		drums:output():audio(c):connect(print_track:input():audio(c):name())
	end

	-- A new KELU on "Drums" with the preset loaded and, if edited, Mix and Output set.
	local function fresh_kelu(edited)
		local old = drums:nth_plugin(0)
		if not old:isnil() then assert(drums:remove_processor(old, nil, true) == 0, "cannot remove plug-in") end
		old = nil
		local proc = ARDOUR.LuaAPI.new_plugin(s, plugin_id, ARDOUR.PluginType[ptype], "")
		assert(not proc:isnil(), "cannot instantiate " .. plugin_id)
		assert(drums:add_processor_by_index(proc, 0, nil, true) == 0, "cannot add plug-in")
		local plug = proc:to_insert():plugin(0)
		local rec = plug:preset_by_label(PRESET)
		assert(rec, "no preset " .. PRESET)
		-- A user picks the preset from a plug-in that is already playing.
		ARDOUR.LuaAPI.wait_for_process_callback(8, 2000)
		fact("marker", "load_preset.begin")
		assert(plug:load_preset(rec), "load_preset failed")
		fact("marker", "load_preset.end")
		report_levels(s, "preset") -- also lets the preset reach the processor, as a user's pause would
		report_preset_modified(s, "preset")
		if edited then
			local mix, out = find_control(proc, "Mix"), find_control(proc, "Output")
			mix:set_value(to_control(mix:desc(), MIX_PERCENT, 0, 100), PBD.GroupControlDisposition.NoGroup)
			out:set_value(to_control(out:desc(), OUTPUT_DB, -12, 12), PBD.GroupControlDisposition.NoGroup)
			report_levels(s, "edited")
			report_preset_modified(s, "edited")
		end
		return proc
	end

	report_listing(fresh_kelu(false))
	render(s, "plain")
	fresh_kelu(true)
	render(s, "A1")
	fresh_kelu(true)
	render(s, "A2") -- a second take shows how repeatable a render is
	s:save_state("", false, false, false, false, false)

	-- Ardour frees the session in close_session(): no Lua reference may survive it.
	drums, print_track, s = nil, nil, nil
	collectgarbage()
	close_session()

	fact("marker", "reload_in_process.begin")
	s = load_session(session_dir, "roundtrip")
	assert(s, "cannot reload session")
	fact("marker", "reload_in_process.end")
	report_levels(s, "reloaded")
	render(s, "B") -- not saved: the fresh process opens the session as first saved
	s = nil
	collectgarbage()
	close_session()
end

local function reload()
	fact("marker", "reload.begin")
	local s = load_session(session_dir, "roundtrip")
	assert(s, "cannot load session")
	fact("marker", "reload.end")
	report_levels(s, "reopened")
	render(s, "C")
	s = nil
	collectgarbage()
	close_session()
end

set_backend()
if mode == "create" then create() elseif mode == "reload" then reload() else error("unknown mode " .. tostring(mode)) end
fact("done", mode)
