# Corrects the dsp.ttl that JUCE's juce_lv2_helper writes into the LV2 bundle. Run after it:
#
#     cmake -DTTL=<bundle>/dsp.ttl [-DCLASSES=lv2:DynamicsPlugin,...] -P FixLv2Description.cmake
#
# - The helper lists the scale points of a discrete parameter with normalised values
#   (k / (n - 1)) while lv2:minimum, lv2:maximum and lv2:default are real values, so a host
#   offering the list would set the wrong item. The k-th point gets min + k, its real value.
#   This needs whole-number bounds, one point per step, and the points in item order (each
#   value k / (n - 1), or already min + k); anything else stops the build rather than
#   describe a parameter wrongly.
# - foaf:mbox is written as <address>, which resolves against the bundle's file URI; it
#   becomes <mailto:address>.
# - The plug-in is declared only `a lv2:Plugin`, so hosts file it under no category. Each class
#   in CLASSES (comma-separated, as written in the file, e.g. lv2:DynamicsPlugin) that the
#   statement declaring lv2:Plugin does not list yet is added after lv2:Plugin, which stays. A
#   file without such a statement stops the build when CLASSES is given.
#
# Running it again on its own output changes nothing, and the file is only written when its
# text changes.
#
# The file is read as a stream of Turtle tokens (strings, IRIs, names and numbers, punctuation)
# and written back verbatim except for the tokens replaced, so layout does not matter.

cmake_minimum_required(VERSION 3.16)

if(NOT DEFINED TTL OR TTL STREQUAL "")
    message(FATAL_ERROR "usage: cmake -DTTL=<path of dsp.ttl> -P ${CMAKE_CURRENT_LIST_FILE}")
endif()

if(NOT EXISTS "${TTL}")
    message(FATAL_ERROR "${TTL} does not exist")
endif()

file(READ "${TTL}" original)

set(classes "")
if(DEFINED CLASSES AND NOT CLASSES STREQUAL "")
    string(REPLACE "," ";" classes "${CLASSES}")
endif()
set(plugin_statements 0)

# Token patterns, each anchored at the start of the unread text.
set(blank_re "^([ \t\r\n]+|#[^\n]*)")
set(string_re "^\"([^\"\\\\]|\\\\.)*\"")
set(iri_re "^<[^>]*>")
set(punct_re "^[][;,.]")
set(word_re "^[^][ \t\r\n;,.<\"#]+(\\.[^][ \t\r\n;,.<\"#]+)*")
set(whole_re "^([-+]?[0-9]+)(\\.0*)?$")
set(decimal_re "^([0-9]+)(\\.([0-9]*))?$")

# Appends text to the statement being read. A statement is kept as numbered segments so that
# the rdf:value tokens (each a segment of its own) can be replaced once the whole statement,
# with its bounds, has been read.
function(_append text)
    set(seg_${seg} "${seg_${seg}}${text}" PARENT_SCOPE)
endfunction()

macro(_reset_statement)
    set(seg 0)
    set(seg_0 "")
    set(subject "")
    set(points 0)
    set(minimums 0)
    set(maximums 0)
    set(depth 0)
    set(expect_0 subject)
    set(pred_0 "")
    set(point_depth -1)
    set(types "")
    set(plugin_seg "")
endmacro()

# Returns in ${out} the integer value of a whole-number token, or fails naming the statement.
function(_whole_number token what out)
    if(NOT token MATCHES "${whole_re}")
        message(FATAL_ERROR "${TTL}: ${subject} has scale points but its ${what} '${token}' "
                            "is not a whole number; its points cannot be given real values")
    endif()
    math(EXPR value "${CMAKE_MATCH_1}")
    set(${out} ${value} PARENT_SCOPE)
endfunction()

# True in ${out} when the token is the normalised value k / (n - 1) of point k of n, as the
# helper writes it (about six significant digits).
function(_is_normalised token k n out)
    set(${out} FALSE PARENT_SCOPE)

    if(NOT token MATCHES "${decimal_re}")
        return()
    endif()

    set(units "${CMAKE_MATCH_1}")
    set(fraction "${CMAKE_MATCH_3}000000")
    string(SUBSTRING "${fraction}" 0 6 fraction)
    string(REGEX REPLACE "^0+([0-9])" "\\1" fraction "${fraction}")
    math(EXPR micros "${units} * 1000000 + ${fraction}")

    if(n EQUAL 1)
        set(expected 0)
    else()
        math(EXPR expected "(${k} * 2000000 + ${n} - 1) / (2 * (${n} - 1))")
    endif()

    math(EXPR difference "${micros} - ${expected}")

    if(difference GREATER_EQUAL -2 AND difference LESS_EQUAL 2)
        set(${out} TRUE PARENT_SCOPE)
    endif()
endfunction()

# Gives the scale points of the statement just read their real values.
macro(_fix_scale_points)
    if(NOT minimums EQUAL 1 OR NOT maximums EQUAL 1)
        message(FATAL_ERROR "${TTL}: ${subject} has scale points but ${minimums} lv2:minimum "
                            "and ${maximums} lv2:maximum; exactly one of each is needed")
    endif()

    _whole_number("${minimum}" "lv2:minimum" low)
    _whole_number("${maximum}" "lv2:maximum" high)
    math(EXPR steps "${high} - ${low} + 1")

    if(NOT points EQUAL steps)
        message(FATAL_ERROR "${TTL}: ${subject} has ${points} scale points for the range "
                            "${low}..${high}, which has ${steps} whole values")
    endif()

    math(EXPR last "${points} - 1")

    foreach(k RANGE ${last})
        if(NOT values_${k} EQUAL 1)
            message(FATAL_ERROR "${TTL}: scale point ${k} of ${subject} has ${values_${k}} rdf:value")
        endif()

        set(value "${seg_${value_seg_${k}}}")
        math(EXPR real "${low} + ${k}")

        # Points are expected in item order, either still normalised or already real.
        set(already_real FALSE)

        if(value MATCHES "${whole_re}")
            math(EXPR current "${CMAKE_MATCH_1}")

            if(current EQUAL real)
                set(already_real TRUE)
            endif()
        endif()

        _is_normalised("${value}" ${k} ${points} normalised)

        if(NOT already_real AND NOT normalised)
            message(FATAL_ERROR "${TTL}: scale point ${k} of ${subject} has the value '${value}', "
                                "neither ${real} nor ${k}/${last} normalised; the points are not "
                                "listed in item order")
        endif()

        set(seg_${value_seg_${k}} "${real}")
    endforeach()
endmacro()

# Adds the classes the plug-in's statement does not declare yet after its lv2:Plugin.
macro(_add_plugin_classes)
    math(EXPR plugin_statements "${plugin_statements} + 1")

    foreach(class IN LISTS classes)
        if(NOT class IN_LIST types)
            string(APPEND seg_${plugin_seg} " , ${class}")
        endif()
    endforeach()
endmacro()

# Reads ${token}, an object (not a blank node) of the predicate current at this depth.
macro(_object)
    set(predicate "${pred_${depth}}")

    if(depth EQUAL 0 AND predicate STREQUAL "lv2:minimum")
        math(EXPR minimums "${minimums} + 1")
        set(minimum "${token}")
        _append("${token}")
    elseif(depth EQUAL 0 AND predicate STREQUAL "lv2:maximum")
        math(EXPR maximums "${maximums} + 1")
        set(maximum "${token}")
        _append("${token}")
    elseif(depth EQUAL 0 AND predicate STREQUAL "lv2:scalePoint")
        message(FATAL_ERROR "${TTL}: a scale point of ${subject} is '${token}', not an inline "
                            "[ ... ] node; it cannot be corrected")
    elseif(depth EQUAL point_depth AND predicate STREQUAL "rdf:value")
        math(EXPR values_${point} "${values_${point}} + 1")
        math(EXPR seg "${seg} + 1")
        set(seg_${seg} "${token}")
        set(value_seg_${point} ${seg})
        math(EXPR seg "${seg} + 1")
        set(seg_${seg} "")
    elseif(depth EQUAL 0 AND predicate STREQUAL "a")
        list(APPEND types "${token}")

        if(token STREQUAL "lv2:Plugin")
            # A segment of its own, extended once the statement's other classes are known.
            math(EXPR seg "${seg} + 1")
            set(seg_${seg} "${token}")
            set(plugin_seg ${seg})
            math(EXPR seg "${seg} + 1")
            set(seg_${seg} "")
        else()
            _append("${token}")
        endif()
    elseif(predicate STREQUAL "foaf:mbox" AND token MATCHES "^<([^:>]+)>$")
        _append("<mailto:${CMAKE_MATCH_1}>")
    else()
        _append("${token}")
    endif()

    set(expect_${depth} separator)
endmacro()

set(output "")
set(rest "${original}")
_reset_statement()

while(NOT rest STREQUAL "")
    if(rest MATCHES "${blank_re}")
        set(token "${CMAKE_MATCH_0}")
        _append("${token}")
    elseif(rest MATCHES "${punct_re}")
        set(token "${CMAKE_MATCH_0}")

        if(token STREQUAL "[")
            set(outer ${depth})
            math(EXPR depth "${depth} + 1")
            set(expect_${depth} predicate)
            set(pred_${depth} "")

            if(outer EQUAL 0 AND expect_0 STREQUAL "object" AND pred_0 STREQUAL "lv2:scalePoint")
                set(point ${points})
                set(values_${point} 0)
                set(point_depth ${depth})
                math(EXPR points "${points} + 1")
            endif()

            _append("[")
        elseif(token STREQUAL "]")
            if(depth EQUAL 0)
                message(FATAL_ERROR "${TTL}: unbalanced ']' in ${subject}")
            endif()

            if(depth EQUAL point_depth)
                set(point_depth -1)
            endif()

            math(EXPR depth "${depth} - 1")

            # A blank node stood as an object, or as the subject of its statement.
            if(expect_${depth} STREQUAL "subject")
                set(expect_${depth} predicate)
            else()
                set(expect_${depth} separator)
            endif()

            _append("]")
        elseif(token STREQUAL ";")
            set(expect_${depth} predicate)
            _append(";")
        elseif(token STREQUAL ",")
            set(expect_${depth} object)
            _append(",")
        else() # "."
            if(NOT depth EQUAL 0)
                message(FATAL_ERROR "${TTL}: statement ${subject} ends inside a [ ... ] node")
            endif()

            _append(".")

            if(points GREATER 0)
                _fix_scale_points()
            endif()

            if(NOT plugin_seg STREQUAL "")
                _add_plugin_classes()
            endif()

            foreach(i RANGE ${seg})
                string(APPEND output "${seg_${i}}")
            endforeach()

            _reset_statement()
        endif()
    elseif(rest MATCHES "${string_re}" OR rest MATCHES "${iri_re}" OR rest MATCHES "${word_re}")
        # if() evaluates every MATCHES, so the token is matched again on its own.
        if(rest MATCHES "${string_re}")
            set(token "${CMAKE_MATCH_0}")
        elseif(rest MATCHES "${iri_re}")
            set(token "${CMAKE_MATCH_0}")
        else()
            string(REGEX MATCH "${word_re}" token "${rest}")
        endif()

        if(expect_${depth} STREQUAL "subject")
            set(subject "${token}")
            set(expect_${depth} predicate)
            _append("${token}")
        elseif(expect_${depth} STREQUAL "predicate")
            set(pred_${depth} "${token}")
            set(expect_${depth} object)
            _append("${token}")
        elseif(expect_${depth} STREQUAL "object")
            _object()
        else()
            # A datatype or language tag after a literal, or text this reader does not know.
            _append("${token}")
        endif()
    else()
        string(SUBSTRING "${rest}" 0 40 context)
        message(FATAL_ERROR "${TTL}: cannot read the text at '${context}'")
    endif()

    string(LENGTH "${token}" length)

    if(length EQUAL 0)
        string(SUBSTRING "${rest}" 0 40 context)
        message(FATAL_ERROR "${TTL}: cannot read the text at '${context}'")
    endif()

    string(SUBSTRING "${rest}" ${length} -1 rest)
endwhile()

if(NOT depth EQUAL 0)
    message(FATAL_ERROR "${TTL}: the file ends inside a [ ... ] node")
endif()

foreach(i RANGE ${seg})
    string(APPEND output "${seg_${i}}")
endforeach()

if(classes AND NOT plugin_statements EQUAL 1)
    message(FATAL_ERROR "${TTL}: ${plugin_statements} statements declare `a lv2:Plugin`; the plug-in's "
                        "classes belong in exactly one")
endif()

if(NOT output STREQUAL original)
    file(WRITE "${TTL}" "${output}")
endif()
