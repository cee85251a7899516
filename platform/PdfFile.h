#pragma once
// A PDF writer made for the printer layer's documents: text in the four Helvetica faces (the
// metrics of Arial) with one font object each, shaded cells, lines and pictures, written page
// by page straight into the file. A report of a thousand pages of table cells is written in a
// fraction of what a general painter-based writer takes. Only documents whose text is all
// Arial and all in the Windows Latin-1 character set can be written this way.
#include "platform/Printer.h"

#include <QPageLayout>
#include <QString>
#include <functional>

namespace platform::pdf {

// The document's XMP metadata naming its maker as creator and author.
QByteArray xmp(const QString& maker);

// Whether the writer below can write the document (else a painter-based writer must).
bool canWrite(const PrintDocument& doc);

// Writes the document on pages of the paper; `pageDone(page, pages)` after each page, false
// to stop (the file is removed, PrinterError thrown). Throws PrinterError.
void write(const PrintDocument& doc, const QString& path, const QString& maker, const QString& title,
           const QPageLayout& paper, const std::function<bool(int page, int pages)>& pageDone = {});

}  // namespace platform::pdf
