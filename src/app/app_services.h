#pragma once

namespace yz {
class Prompter;
class Launcher;
class Clock;
class Connectivity;
} // namespace yz

namespace yz::app {

// The seams over the machine the application runs on. main() passes the real
// ones; tests pass scripted ones. The application does not own them.
struct AppServices {
    Prompter* prompter = nullptr;
    Launcher* launcher = nullptr;
    Clock* clock = nullptr;
    Connectivity* connectivity = nullptr;
};

} // namespace yz::app
