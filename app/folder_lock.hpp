#pragma once

// One run at a time in a folder: every run writes the same work files and reports there, and two
// at once would mix or lose each other's records.

namespace veldrim::app {

// Takes the lock on the current folder without waiting and without creating anything in it, and
// holds it until the process ends. When another run holds it, the run fails (status 2) before it
// opens any file. Where the folder cannot be locked at all, the run goes on without the lock.
void lock_current_folder();

}  // namespace veldrim::app
