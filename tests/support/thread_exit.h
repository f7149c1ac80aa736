// thread_exit.h — a test program ends only once its other threads have ended, so that the leak
// check at the process's exit never meets a thread in the middle of its exit.
#pragma once

namespace qx {

// Registers, at the start of main, what runs after the objects of the run are destroyed and just
// before the leak check of the sanitizers: a wait (up to 10 s) until this process has no thread but
// the main one. Qt ends its threads (the thread pool's, a QThread's) by a condition the thread
// signals on its way out; the system thread goes on exiting for a moment after the waiter has
// returned, and the leak checker's tracer, stopping every thread to read its stack, crashed on such
// a thread ("Tracer caught signal 11") when the machine was busy. A thread that is still running
// after the wait is named on stderr; with QX_TEST_SHOW_EXIT_THREADS set, so are the threads found
// when the wait begins.
void WaitForOtherThreadsAtExit();

}  // namespace qx
