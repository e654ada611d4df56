// The random-input run in step with the app: before the run looks at the screen again,
// what an event or the clock's passing handed the app's threads is done and answered (a
// route, a search, a pressed place's address, a page's contents and its pictures, an
// account call, the user data's sync, the job pool's work; map matching and guidance), and
// the drive moves with the interface
// clock (the simulated drive a step every 100 ms of it, matching's estimate on it, and
// guidance's time), so that what the run sees, and so what it sends next and the screens
// it reaches, is the same however loaded the machine is. A wait for the app is bounded;
// the main loop runs meanwhile, so the watch still sees a main loop that stops answering.
#pragma once

#include <cstdint>
#include <string>

namespace demo {

class HeadlessApp;

class MonkeyRest {
  public:
    // The app may take up to boundMs to come to rest (its workers' bound of an answer).
    MonkeyRest(HeadlessApp& app, int boundMs) : app_(app), boundMs_(boundMs) {}
    ~MonkeyRest() { stop(); }
    MonkeyRest(const MonkeyRest&) = delete;
    MonkeyRest& operator=(const MonkeyRest&) = delete;

    // Main thread, the app up: from now on the drive moves with the interface clock, and
    // each of its steps waits for the app.
    void start();
    // The drive back on its threads and real time (before the app closes).
    void stop();
    // Main thread: until the app is at rest, within the bound; false (what it was busy with
    // in busy()) when it did not come to rest.
    bool settle();
    // What the app is busy with, but for the job pool (empty: at rest).
    std::string busy() const;

  private:
    void step();
    bool picturesComing() const;

    HeadlessApp& app_;
    int boundMs_;
    uint64_t timer_ = 0;
    bool simulating_ = false;  // the simulated drive ran at the last step: its end is a step too
};

}  // namespace demo
