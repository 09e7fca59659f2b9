// Outside an app the framework leaves the display's errors to Xlib, whose default
// handler ends the process; inside one it lets them pass. A walk through the
// window meets two that no app dies of: a control's mouse cursor set on the
// headless window, which has no window on the display behind it (window 0), and
// a popup closed before the display has attached its shared picture memory. For
// a scope the errors pass as they do in the app.
#pragma once

namespace vesk::test
{
class XErrorsAsInTheApp
{
public:
    XErrorsAsInTheApp();
    ~XErrorsAsInTheApp();

    XErrorsAsInTheApp (const XErrorsAsInTheApp&) = delete;
    XErrorsAsInTheApp& operator= (const XErrorsAsInTheApp&) = delete;

private:
    void* previous;
};
}
