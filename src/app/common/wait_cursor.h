#pragma once
<<<<<<< HEAD
// The wait cursor while a command works on the main thread; restored when
// the command ends, also by an exception.
=======
// The hourglass while a window works on the main thread: shown while a
// TWaitCursor lives.
>>>>>>> main

#include <QApplication>

namespace vek {

class TWaitCursor {
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

}  // namespace vek
