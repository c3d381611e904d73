// ScreenOpenCommand: the console's `open` command, which pushes a screen that
// nothing in the client opens onto the current navigation stack, so a person
// can look at it and use it: `open partner` (the partner recommendation page),
// `open detail-sections MID` (the section-built detail page of a media id).
#pragma once

class Console;

class ScreenOpenCommand {
public:
    static void install(Console& console);
};
