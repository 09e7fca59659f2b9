-- Ardour without its window (ardour7-lua) on a running JACK server: makes a
-- session with the plug-in on a MIDI track, lists every control Ardour offers as
-- an automation lane with the kind of control it makes of it and its bounds, puts each in Touch
-- and saves, then turns the plug-in off and on again from Ardour. Each finding is
-- printed as a line "VESK key=value".
local script = dofile (debug.getinfo (1, "S").source:match ("^@(.-)[^/]*$") .. "ArdourScript.lua")
local say = script.say
local dir = os.getenv ("VESK_SESSION_DIR")
local uri = os.getenv ("VESK_PLUGIN_URI")

script.startEngine ()
local session = script.newSession (dir, "vesk")
local route = script.newTrack (session, script.pluginInfo (uri, false), "Vesk")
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
script.save (session)

-- Ardour turns the plug-in off through its enabled port.
insert:enable (false)
say ("off", not insert:enabled ())
insert:enable (true)
say ("on", insert:enabled ())

script.finish ()
