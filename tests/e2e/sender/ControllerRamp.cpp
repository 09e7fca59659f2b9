// A small JACK client that plays a controller ramp into whatever it is connected
// to. It registers the MIDI output "NAME:out", waits until something is connected
// to it, then sends controller CC on channel 1 stepping from FROM to TO over
// SECONDS (one message every 50 ms), and closes once the last one has gone out.
// Exits 0 when it sent the ramp, 1 on bad arguments, 2 when no server answered, 3
// when nothing was connected within a minute.
//
//   vesk-controller-ramp NAME CC FROM TO SECONDS
#include <jack/jack.h>
#include <jack/midiport.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace
{
constexpr auto stepTime = std::chrono::milliseconds (50);

jack_port_t* port = nullptr;
std::atomic<int> controller { 0 };
std::atomic<int> pending { -1 }; // the value the next cycle sends, or -1
std::atomic<long> cyclesSinceSent { 0 };

int process (jack_nframes_t numFrames, void*)
{
    auto* buffer = jack_port_get_buffer (port, numFrames);
    jack_midi_clear_buffer (buffer);

    const int value = pending.exchange (-1);

    if (value >= 0)
    {
        const jack_midi_data_t message[] = { 0xB0, (jack_midi_data_t) controller.load(), (jack_midi_data_t) value };
        jack_midi_event_write (buffer, 0, message, sizeof (message));
        cyclesSinceSent.store (0);
    }
    else
    {
        cyclesSinceSent.fetch_add (1);
    }

    return 0;
}

// Waits, counting steps, until a cycle has run since the last value went out.
void awaitSent()
{
    for (int step = 0; step < 200 && (pending.load() >= 0 || cyclesSinceSent.load() < 2); ++step)
        std::this_thread::sleep_for (stepTime);
}
}

int main (int argc, char** argv)
{
    if (argc != 6)
    {
        std::fprintf (stderr, "usage: %s NAME CC FROM TO SECONDS\n", argv[0]);
        return 1;
    }

    controller.store (std::clamp (std::atoi (argv[2]), 0, 127));
    const int from = std::clamp (std::atoi (argv[3]), 0, 127);
    const int to = std::clamp (std::atoi (argv[4]), 0, 127);
    const int steps = std::max (1, (int) (std::atof (argv[5]) * 1000.0 / (double) stepTime.count()));

    auto* client = jack_client_open (argv[1], JackNoStartServer, nullptr);

    if (client == nullptr)
        return 2;

    port = jack_port_register (client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);

    if (port == nullptr || jack_set_process_callback (client, process, nullptr) != 0 || jack_activate (client) != 0)
    {
        jack_client_close (client);
        return 2;
    }

    // Counted in steps, not timed: a minute of them on an idle machine.
    int waited = 0;

    for (; waited < 1200 && jack_port_connected (port) == 0; ++waited)
        std::this_thread::sleep_for (stepTime);

    if (jack_port_connected (port) == 0)
    {
        jack_client_close (client);
        return 3;
    }

    for (int step = 0; step <= steps; ++step)
    {
        pending.store (from + (to - from) * step / steps);
        std::this_thread::sleep_for (stepTime);
    }

    awaitSent();
    std::printf ("sent %d messages, CC %d from %d to %d\n", steps + 1, controller.load(), from, to);
    jack_client_close (client);
    return 0;
}
