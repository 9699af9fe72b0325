#pragma once
// The tables of an RTF text as rows of cell texts: what a word processor, a spreadsheet or the
// program's own table viewer puts on the clipboard. Only text inside a table row counts (after
// \trowd or \intbl, up to \row); the header's tables (fonts, colours, styles), ignorable
// destinations ("{\*...}") and pictures say nothing; letters come as \'hh in code page 1251 or
// as \uN with the fallback of \ucN characters skipped; \par and \line end a line of a cell.

#include <QByteArray>
#include <QStringList>
#include <vector>

namespace aeris::rtf {

// The rows of whole table rows (text after the last \row is not a row); each row's cells in
// order, untrimmed.
std::vector<QStringList> readRtfTable(const QByteArray& rtf);

} // namespace aeris::rtf
