-- What the end-to-end scripts for ardour7-lua share. Each script loads this file
-- from its own folder with dofile and takes the helpers it uses from the table it
-- returns. A finding is printed as a line "VESK key=value", the form the tests
-- read (tests/e2e/ArdourScript.cpp).
local script = {}

-- Prints a finding at once, so that a run cut short still tells what it found.
function script.say (key, value) print ("VESK " .. key .. "=" .. tostring (value)) io.stdout:flush () end

-- Starts Ardour's engine on the running JACK server.
function script.startEngine ()
  AudioEngine:set_backend ("JACK", "", "")
  assert (AudioEngine:start (false) == 0, "no audio engine")
end

-- A new session of that name in the folder.
function script.newSession (dir, name)
  local session = create_session (dir, name, 48000)
  assert (session, "no session")
  return session
end

-- Ardour's description of the plug-in: the VST3 of that class ID, or the LV2 of that URI.
function script.pluginInfo (id, vst3)
  local info = ARDOUR.LuaAPI.new_plugin_info (id, vst3 and ARDOUR.PluginType.VST3 or ARDOUR.PluginType.LV2)
  assert (not info:isnil (), "the plug-in was not found")
  return info
end

-- A MIDI track of that name with two audio outputs, carrying the plug-in.
function script.newTrack (session, info, name)
  -- The 'true' before the name asks for strict I/O, Ardour's default for new tracks.
  local made = session:new_midi_track (ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1),
                                       ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2),
                                       true, info, nil, nil, 1, name, ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true, false):front ()
  -- The track in the list Ardour gives back lives only as long as that list, which
  -- Lua's garbage collector frees whenever it runs; the session's own is kept.
  return session:route_by_name (made:name ())
end

-- Ardour wires a new track's ports from a thread of its own, and requests to the
-- server made at the same time can garble the JACK client's request channel:
-- waits until it has wired the audio outputs (and, when asked, the audio inputs),
-- however long a busy machine makes that (counted, not timed), and a moment more.
function script.awaitArdoursWiring (track, inputsToo)
  local function wired ()
    for channel = 0, 1 do
      if not track:output ():audio (channel):connected () then return false end
      if inputsToo and not track:input ():audio (channel):connected () then return false end
    end
    return true
  end
  for _ = 1, 600 do
    if wired () then break end
    ARDOUR.LuaAPI.usleep (100000)
  end
  ARDOUR.LuaAPI.usleep (1500000)
end

-- Saves the session under its own name.
function script.save (session)
  session:save_state ("", false, false, false, false, false)
end

-- Ends the script in order: the session (and the plug-in in it) is closed and the
-- engine stopped before the process exits, not torn down under a running engine.
function script.finish ()
  close_session ()
  AudioEngine:stop (false)
  script.say ("done", true)
end

-- The host's index of the plug-in's parameter of that name, or nil.
function script.parameterIndex (plugin, name)
  for k = 0, plugin:parameter_count () - 1 do
    if plugin:parameter_label (k) == name then return k end
  end
end

-- Ardour's control of the plug-in's parameter at that host index.
function script.pluginControl (insert, index)
  return insert:to_automatable ():automation_control (Evoral.Parameter (ARDOUR.AutomationType.PluginAutomation, 0, index), false)
end

-- Ardour's control of the LV2's parameter (a patch property) of that id, or nil.
function script.lv2Control (insert, id)
  local controls = insert:to_automatable ()
  for parameter in controls:all_automatable_params ():iter () do
    local control = controls:automation_control (parameter, false)
    if control:name ():match (":([^:]+)$") == id then return control end
  end
end

-- The track plays what comes in through its input, also while stopped.
function script.listenToTheInput (route)
  route:to_track ():monitoring_control ():set_value (ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)
end

-- The highest peak of the track's audio over a time, as a linear gain. On a MIDI
-- track the meter lists the MIDI channels first, which show note velocity; the
-- audio channels after them read in dB.
function script.loudest (route, seconds)
  local meter = route:peak_meter ()
  local streams = meter:input_streams ()
  local first = streams:n_midi ()
  local peak = 0
  for _ = 1, seconds * 20 do
    ARDOUR.LuaAPI.usleep (50000)
    for channel = first, first + streams:n_audio () - 1 do
      peak = math.max (peak, 10 ^ (meter:meter_level (channel, ARDOUR.MeterType.MeterPeak) / 20))
    end
  end
  return peak
end

-- Plays the control's lane back from the start of the session and returns the
-- track's highest peak once what sounded before the lane took over has died away.
-- The transport gets a pause of that many microseconds after the locate and after
-- the stop.
function script.playTheLaneBack (session, route, control, pause)
  control:set_automation_state (ARDOUR.AutoState.Play)
  session:request_locate (0, false, ARDOUR.LocateTransportDisposition.MustStop, ARDOUR.TransportRequestSource.TRS_UI)
  ARDOUR.LuaAPI.usleep (pause)
  session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
  script.loudest (route, 1)
  local peak = script.loudest (route, 2)
  session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
  ARDOUR.LuaAPI.usleep (pause)
  return peak
end

-- Connects two ports, trying again while a busy server refuses.
function script.connect (from, to)
  for _ = 1, 100 do
    if AudioEngine:connect (from, to) == 0 then return true end
    ARDOUR.LuaAPI.usleep (100000)
  end
  return false
end

-- Plays two notes in a loop into the track's input from a JACK client that ends by
-- itself after that many seconds, or with the script's process group. It is killed
-- 5 s after it was asked to end, since once its server has gone it no longer heeds
-- the request; it runs in timeout's foreground, so that it stays in the script's
-- process group (timeout would otherwise make a group of its own). Its port is
-- waited for for at most a minute. True once the notes are connected.
function script.playNotes (route, seconds)
  local notes = "vesk-notes"
  os.execute ("timeout --foreground -k 5 " .. seconds .. " jack_midiseq " .. notes .. " 24000 0 60 12000 0 67 12000 >/dev/null 2>&1 &")
  local deadline = os.time () + 60
  repeat
    if os.execute ("timeout --foreground -k 1 10 jack_lsp 2>/dev/null | grep -q '^" .. notes .. ":out$'") then break end
    ARDOUR.LuaAPI.usleep (100000)
  until os.time () > deadline
  return script.connect (notes .. ":out", route:input ():nth (0):name ())
end

-- Plays one ramp of controller CC from FROM to TO over SECONDS into the MIDI input
-- of the track, from the JACK client VESK_CONTROLLER_RAMP (tests/e2e/sender),
-- which starts once its port is connected and closes after the ramp, ending the
-- connection. Ardour's own view of the track's input is asked rather than the
-- server's list (jack_lsp now and then never returns). True once the client was
-- connected.
function script.playControllerRamp (route, cc, from, to, seconds)
  local sender = "vesk-ramp:out"
  local input = route:input ():nth (0)
  os.execute (os.getenv ("VESK_CONTROLLER_RAMP") .. " vesk-ramp " .. cc .. " " .. from .. " " .. to .. " "
              .. seconds .. " >/dev/null 2>&1 &")
  local connected = false
  for _ = 1, 600 do
    connected = AudioEngine:connect (sender, input:name ()) == 0
    if connected then break end
    ARDOUR.LuaAPI.usleep (100000)
  end
  for _ = 1, 1200 do
    if not input:connected_to (sender) then break end
    ARDOUR.LuaAPI.usleep (50000)
  end
  return connected
end

return script
