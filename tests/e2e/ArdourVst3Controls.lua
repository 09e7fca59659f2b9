-- Ardour without its window (ardour7-lua) on a running JACK server, with the VST3
-- (named by VESK_PLUGIN_ID) on a MIDI track: what Ardour's own controls of it hold.
-- Step "learn" plays two ramps of controller VESK_CC (values "A,B,C" in
-- VESK_CC_STEPS: A to B, then B to C) into the track with the JACK client
-- VESK_CONTROLLER_RAMP, while the plug-in's MIDI map links that controller to
-- DENSITY, and after each reads the plug-in's value and Ardour's DENSITY control;
-- step "reopen" opens the saved session and reads both again. Step "preset" saves
-- a preset with Ardour's own preset menu, changes PITCH and loads the preset back.
-- Each finding is printed as a line "VESK key=value"; the values of the VST3's
-- parameters are normalised.
local script = dofile (debug.getinfo (1, "S").source:match ("^@(.-)[^/]*$") .. "ArdourScript.lua")
local say, parameterIndex, finish = script.say, script.parameterIndex, script.finish
local dir = os.getenv ("VESK_SESSION_DIR")
local step = os.getenv ("VESK_STEP")

-- The value Ardour's control of the named parameter holds, as the session saves
-- it: what its mixer strip and generic window show and a lane in Touch or Latch
-- writes. (Lua's get_value reads the plug-in's value instead.)
local function savedValue (session, name)
  script.save (session)
  local file = io.open (dir .. "/controls.ardour")
  if not file then return nil end
  local text = file:read ("a")
  file:close ()
  return tonumber (text:match ('<Controllable name="' .. name .. '"[^>]-value="([^"]+)"'))
end

script.startEngine ()

if step == "reopen" then
  local session = load_session (dir, "controls")
  assert (session, "the session did not reopen")
  local insert = session:route_by_name ("Vesk"):nth_plugin (0):to_insert ()
  local k = parameterIndex (insert:plugin (0), "DENSITY")
  say ("reopened.plugin", (ARDOUR.LuaAPI.get_plugin_insert_param (insert, k)))
  say ("reopened.control", savedValue (session, "DENSITY"))
  finish ()
  return
end

local session = script.newSession (dir, "controls")
local route = script.newTrack (session, script.pluginInfo (os.getenv ("VESK_PLUGIN_ID"), true), "Vesk")
local insert = route:nth_plugin (0):to_insert ()
local plugin = insert:plugin (0)
script.awaitArdoursWiring (route, false)

if step == "preset" then
  local pitch = parameterIndex (plugin, "PITCH")
  ARDOUR.LuaAPI.set_plugin_insert_param (insert, pitch, 0.75)
  ARDOUR.LuaAPI.usleep (500000)
  local saved = plugin:save_preset ("Mine")
  say ("preset.saved", saved ~= nil and saved.uri ~= "")
  ARDOUR.LuaAPI.set_plugin_insert_param (insert, pitch, 0.25)
  ARDOUR.LuaAPI.usleep (500000)
  local mine = plugin:preset_by_label ("Mine")
  say ("preset.found", mine ~= nil)
  say ("preset.loaded", mine ~= nil and plugin:load_preset (mine))
  ARDOUR.LuaAPI.usleep (500000)
  say ("preset.pitch", (ARDOUR.LuaAPI.get_plugin_insert_param (insert, pitch)))
  finish ()
  return
end

-- Controllers come in through the track's input, which it plays while stopped.
script.listenToTheInput (route)
local k = parameterIndex (plugin, "DENSITY")
say ("before.control", savedValue (session, "DENSITY"))

-- Plays one ramp into the track.
local function ramp (from, to)
  return script.playControllerRamp (route, os.getenv ("VESK_CC"), from, to, 2)
end

-- Reports the plug-in's value and the control's once the control has caught up
-- with the plug-in (with no window open, it hears when the session is saved),
-- counted.
local function settle (prefix)
  local plugin_value = ARDOUR.LuaAPI.get_plugin_insert_param (insert, k)
  local shown
  for _ = 1, 50 do
    shown = savedValue (session, "DENSITY")
    if shown and math.abs (shown - plugin_value) < 0.001 then break end
    ARDOUR.LuaAPI.usleep (200000)
  end
  say (prefix .. ".plugin", plugin_value)
  say (prefix .. ".control", shown)
end

local first, second, third = os.getenv ("VESK_CC_STEPS"):match ("(%d+),(%d+),(%d+)")
say ("first.connected", ramp (first, second))
settle ("first")
say ("second.connected", ramp (second, third))
settle ("second")
finish ()
