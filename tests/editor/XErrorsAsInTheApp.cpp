/*
 * Swaps Xlib's process-wide error handler for one that ignores what it is given, and restores the
 * previous handler on destruction.
 */
#include "tests/editor/XErrorsAsInTheApp.h"

#include <X11/Xlib.h>

namespace vesk::test
{
namespace
{
using Handler = int (*) (Display*, XErrorEvent*);

int letPass (Display*, XErrorEvent*)
{
    return 0;
}
}

XErrorsAsInTheApp::XErrorsAsInTheApp() : previous (reinterpret_cast<void*> (XSetErrorHandler (&letPass)))
{
}

XErrorsAsInTheApp::~XErrorsAsInTheApp()
{
    XSetErrorHandler (reinterpret_cast<Handler> (previous));
}
}
