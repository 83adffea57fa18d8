// Printing of the main view: one printer for the run, set up by the application's print set-up
// command (the page set-up dialog) and used by the view's print command (the print dialog).
#pragma once

#include <functional>

class QPainter;
class QPrinter;
class QWidget;

// The program's printer, made on first use.
QPrinter& ProgramPrinter();
// The page set-up dialog on the program's printer; false when cancelled.
bool RunPageSetup(QWidget* parent);
// Prints one page drawn by draw in view pixels (96 to the inch). printer null: the program's
// printer after the print dialog (false when cancelled); given: printed as it is.
bool PrintPages(QWidget* parent, QPrinter* printer, const std::function<void(QPainter&)>& draw);
