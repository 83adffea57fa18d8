#include "ui/common/doc_font.h"

#include <algorithm>

#include "core/murex_doc.h"
#include "platform/cp932.h"

QFont MessageFont(const DocFont& f)
{
    QFont font(murex::cp932ToDisplay(f.faceName));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(std::max(1, f.height / 10));
    // The stored weight is on the same 100-900 scale; 0 means the normal weight.
    font.setWeight(static_cast<QFont::Weight>(f.weight <= 0 ? 400 : std::clamp(f.weight, 100, 900)));
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeOut);
    return font;
}
