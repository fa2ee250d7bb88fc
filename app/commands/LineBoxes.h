#pragma once
// The boxes that the player and the loader ask for while a command line is
// carried out wait for the line's end, and then show from the main thread's
// loop: a line never waits for an answer, so no later line, "-exit" or close
// of the user waits behind a box. Main thread only.

#include <functional>

class LineBoxes {
public:
    // The boxes are kept while one lives (a line runs), and posted as the last ends.
    LineBoxes();
    ~LineBoxes();
    LineBoxes(const LineBoxes&) = delete;
    LineBoxes& operator=(const LineBoxes&) = delete;

    // The program ends: the boxes kept are never shown (no box holds an end).
    void Drop();

    // True when the box was kept for after the line; false when no line runs.
    static bool Keep(std::function<void()> box);
};
