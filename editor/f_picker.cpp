/*
 * Provides the shared pieces of a modal list-picking dialog. Subclasses call SetListSource to
 * attach their dataset, and add the "Повний перелік" box and the navigator buttons to their own
 * rows. pick then centers the dialog and runs it modally, returning the code it closed with.
 * Navigator buttons act on the attached dataset only while it is set and active.
 */
#include "f_picker.h"

#include "u_appexception.h"
#include "u_dataset.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace aeris {

PickerForm::PickerForm(const QString& caption, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(caption);
    // The hidden button: Enter and Escape both close the window with "cancelled".
    auto* hidden = new QPushButton(this);
    hidden->setDefault(true);
    // Zero size keeps the default button invisible while it still takes Enter as the dialog's
    // default.
    hidden->setFixedSize(0, 0);
    hidden->setFocusPolicy(Qt::NoFocus); // the keys go to the list from the start
    connect(hidden, &QPushButton::clicked, this, [this] { done(Cancelled); });
}

void PickerForm::SetListSource(db::Dataset* ds) { m_ds = ds; }

int PickerForm::pick()
{
    // Centered on the parent's top-level window, not on the parent widget itself.
    if (parentWidget()) move(parentWidget()->window()->geometry().center() - rect().center());
    // Typing searches at once: the first list has the keyboard when the window opens.
    if (const auto lists = findChildren<QAbstractItemView*>(); !lists.isEmpty()) lists.first()->setFocus();
    return runModal(*this);
}

void PickerForm::addFullListBox(QHBoxLayout* row)
{
    CheckBoxAll = new QCheckBox(QStringLiteral("Повний перелік"), this);
    CheckBoxAll->setObjectName(QStringLiteral("CheckBoxAll"));
    connect(CheckBoxAll, &QCheckBox::clicked, this, [this](bool on) {
        // The overridable hook runs before the dialog closes with OtherList, so the caller can
        // open the picker again on the other list.
        fullListToggled(on);
        done(OtherList);
    });
    row->addWidget(CheckBoxAll);
}

void PickerForm::fullListToggled(bool) {}

void PickerForm::addNavigator(QHBoxLayout* row)
{
    // `act` is captured by value because the button's handler outlives this call, while `row` is
    // used only during it.
    auto make = [&](QStyle::StandardPixmap icon, const char* name, std::function<void(db::Dataset&)> act) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(style()->standardIcon(icon));
        connect(b, &QToolButton::clicked, this, [this, act] {
            if (m_ds && m_ds->active())
                guardedNotify([&] {
                    act(*m_ds);
                    return true;
                });
        });
        row->addWidget(b);
        return b;
    };
    NavFirst = make(QStyle::SP_MediaSkipBackward, "NavFirst", [](db::Dataset& d) { d.first(); });
    NavPrior = make(QStyle::SP_MediaSeekBackward, "NavPrior", [](db::Dataset& d) { d.prior(); });
    NavNext = make(QStyle::SP_MediaSeekForward, "NavNext", [](db::Dataset& d) { d.next(); });
    NavLast = make(QStyle::SP_MediaSkipForward, "NavLast", [](db::Dataset& d) { d.last(); });
    NavDelete = make(QStyle::SP_TrashIcon, "NavDelete", [](db::Dataset& d) {
        // Deleting from an empty dataset is skipped.
        if (!d.isEmpty()) d.remove();
    });
}

} // namespace aeris
