/*
 * Prints through one printer object kept for the whole run, so choices made in the page set-up
 * dialog are still there when the print dialog opens.
 */
#include "ui/views/view_printer.h"

#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <memory>

namespace {
constexpr double kViewDpi = 96.0;
}

QPrinter& ProgramPrinter()
{
    static std::unique_ptr<QPrinter> printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer;
}

bool RunPageSetup(QWidget* parent)
{
    QPageSetupDialog dialog(&ProgramPrinter(), parent);
    return dialog.exec() == QDialog::Accepted;
}

bool PrintPages(QWidget* parent, QPrinter* printer, const std::function<void(QPainter&)>& draw)
{
    if (!printer) {
        printer = &ProgramPrinter();
        QPrintDialog dialog(printer, parent);
        if (dialog.exec() != QDialog::Accepted) return false;
    }
    QPainter painter;
    if (!painter.begin(printer)) return false;
    // Maps view pixels to printer dots: at 1200 dpi the factor is 12.5, so 96 pixels cover 1200
    // dots, one inch.
    const double scale = printer->resolution() / kViewDpi;
    painter.scale(scale, scale);
    draw(painter);
    return painter.end();
}
