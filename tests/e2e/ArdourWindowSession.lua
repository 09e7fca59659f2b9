-- Makes an Ardour session (ardour7-lua, on a running JACK server) with one MIDI
-- track that carries the plug-in, for Ardour's window to open. Prints
-- "VESK done=true" once the session is saved and closed. With VESK_PLUGIN_TYPE
-- "VST3" the plug-in is the VST3 of class ID VESK_PLUGIN_ID, and the lane of the
-- parameter named by VESK_TOUCH, if any, is set to Touch.
local script = dofile (debug.getinfo (1, "S").source:match ("^@(.-)[^/]*$") .. "ArdourScript.lua")
local dir = os.getenv ("VESK_SESSION_DIR")
local uri = os.getenv ("VESK_PLUGIN_URI")
local vst3 = os.getenv ("VESK_PLUGIN_TYPE") == "VST3"

script.startEngine ()
local session = script.newSession (dir, "vesk")
local info = script.pluginInfo (vst3 and os.getenv ("VESK_PLUGIN_ID") or uri, vst3)
local route = script.newTrack (session, info, "Vesk")
local touch = os.getenv ("VESK_TOUCH")
if touch then
  local insert = route:nth_plugin (0):to_insert ()
  local k = script.parameterIndex (insert:plugin (0), touch)
  if k then script.pluginControl (insert, k):set_automation_state (ARDOUR.AutoState.Touch) end
end
script.save (session)
script.finish ()
