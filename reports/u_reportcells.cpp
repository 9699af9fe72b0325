/*
 * Registers calculated text fields on a dataset whose text is produced and parsed by routines the
 * caller gives. On this it builds the code-plus-text cell: show formats the stored code and text
 * together, and enter splits an entry back into them.
 */
#include "u_reportcells.h"

#include "u_dataset.h"
#include "u_t21.h"

namespace aeris::reports {

void addCombined(db::Dataset& ds, const char* name, std::function<QString()> show, std::function<void(const QString&)> enter)
{
    db::Field& f = ds.addCalculatedField(QString::fromLatin1(name), db::FieldType::Text);
    f.onGetText = [show = std::move(show)](const db::Field&, bool) { return show(); };
    f.onSetText = [enter = std::move(enter)](db::Field&, const QString& text) { enter(text); };
}

bool startsWithDigit(const QString& text)
{
    const QString t = obj::trimmed(text);
    return !t.isEmpty() && t[0] >= u'0' && t[0] <= u'9';
}

void addCodeWithText(db::Dataset& ds, const char* name, const char* idName, const char* textName, const QString& sep)
{
    db::Field* id = &ds.declareField(QString::fromLatin1(idName));
    db::Field* txt = &ds.declareField(QString::fromLatin1(textName));
    addCombined(
        ds, name, [id, txt, sep] { return id->isNull() ? QString() : obj::CodeWithText(id->asLargeInt(), sep, txt->asString()); },
        [id, txt](const QString& text) {
            if (!startsWithDigit(text)) return;
            const int n = obj::LeadingNumber(text);
            txt->setValue(obj::TextAfterCode(text));
            // An entry starting with 0 still replaces the text but leaves the stored code, because
            // a code of 0 is not written.
            if (n != 0) id->setValue(n);
        });
}

} // namespace aeris::reports
