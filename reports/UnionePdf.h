#pragma once
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// PDF files drawn by the program's PDF writer, parts of one document, joined into one file by
// copying their objects as they are: each part's objects are renumbered after those of the parts
// before it, its page tree hangs under a new root, and the file gets a catalog, its document
// information and a cross-reference table of its own. Stream data is copied byte for byte, never
// decoded. Only the files the writer makes are understood (a classic cross-reference table, one
// page tree, a catalog holding nothing but it): for any other file there is no result, and the
// caller joins the parts another way.
namespace UnionePdf {

std::optional<QByteArray> unisci(const std::vector<QByteArray> &parti, const QString &creatore, const QString &titolo);

} // namespace UnionePdf
