#pragma once
// The one road out of the running program. Every ending (the tray's Exit, a termination signal,
// "wendelo --quit", the end of the session, "autoexit") takes it: the event loops end at once,
// open windows are destroyed without their questions, and what an open dialog has not applied
// is dropped; main then saves the shared state. Nothing may ask the user on the way out.

// Ends every running event loop (the main one and any question's); before the main loop runs,
// it ends as soon as it starts. May be called more than once.
void EndProgram();
// True from the first EndProgram on: dialogs then close without asking, questions answer No.
bool ProgramEnding();
// Test seam: only the flag, without ending any event loop (a test has none of its own to end,
// and Qt would refuse every later one).
void SetProgramEndingForTesting(bool Ending);
