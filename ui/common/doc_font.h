// The document's message font as a widget font.
#pragma once

#include <QFont>

struct DocFont;

QFont MessageFont(const DocFont& font);
