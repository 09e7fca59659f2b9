-- Ardour without its window (ardour7-lua) on a running JACK server: makes a
-- session with the plug-in on a MIDI track, lists every control Ardour offers as
-- an automation lane with the kind of control it makes of it and its bounds, puts each in Touch
-- and saves, then turns the plug-in off and on again from Ardour. Each finding is
-- printed as a line "VESK key=value".
local dir = os.getenv ("VESK_SESSION_DIR")
local uri = os.getenv ("VESK_PLUGIN_URI")
local function say (key, value) print ("VESK " .. key .. "=" .. tostring (value)) io.stdout:flush () end

AudioEngine:set_backend ("JACK", "", "")
assert (AudioEngine:start (false) == 0, "no audio engine")
local session = create_session (dir, "vesk", 48000)
assert (session, "no session")
local info = ARDOUR.LuaAPI.new_plugin_info (uri, ARDOUR.PluginType.LV2)
assert (not info:isnil (), "the plug-in was not found")
local route = session:new_midi_track (ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1),
                                      ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2),
                                      true, info, nil, nil, 1, "Vesk", ARDOUR.PresentationInfo.max_order,
                                      ARDOUR.TrackMode.Normal, true, false):front ()
local insert = route:nth_plugin (0):to_insert ()
local controls = insert:to_automatable ()

for parameter in controls:all_automatable_params ():iter () do
  local control = controls:automation_control (parameter, false)
  control:set_automation_state (ARDOUR.AutoState.Touch)
  say ("lane", control:name ())
  local desc = control:desc ()
  say ("kind", control:name () .. " " .. (desc.toggled and "switch" or desc.integer_step and "steps" or "range")
               .. " " .. desc.lower .. " " .. desc.upper)
end
session:save_state ("", false, false, false, false, false)

-- Ardour turns the plug-in off through its enabled port.
insert:enable (false)
say ("off", not insert:enabled ())
insert:enable (true)
say ("on", insert:enabled ())

close_session ()
AudioEngine:stop (false)
say ("done", true)
