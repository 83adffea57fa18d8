// The lines of a text as an edit widget holds them, for code that must not depend on widgets.
#pragma once

#include <string>

class LineSource {
public:
    virtual ~LineSource() = default;
    // Number of lines, a soft-wrapped line counting as a line of its own; -1 when the widget
    // cannot tell.
    virtual int LineCount() const = 0;
    // Line index (0 to LineCount() - 1) as CP932 bytes, without a line break.
    virtual std::string Line(int index) const = 0;
};
