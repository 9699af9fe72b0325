/*
 * Adapts the four picker windows to the report modules' picker port. Each call first picks the
 * window for the given kind. It then toggles that window's full-list box or navigator delete
 * button, or runs a modal pick over the module's list. The 2TP naming box exists only on the
 * substance window, so its two calls go there directly.
 */
#include "f_pickers.h"

#include "f_sel_others.h"
#include "f_sel_subst.h"

#include <QCheckBox>
#include <QToolButton>

namespace aeris::reports {

WindowPickers::WindowPickers(TFormSelSubst& subst, TFormSelSrc& src, TFormSelPro& pro, TFormSelSum& sum)
    : m_subst(subst), m_src(src), m_pro(pro), m_sum(sum)
{
}

PickerForm& WindowPickers::form(Kind kind) const
{
    switch (kind) {
    case Substance: return m_subst;
    case Source: return m_src;
    case Production: return m_pro;
    case Group: return m_sum;
    }
    // Reached only when kind holds a value outside the four cases; the substance window is then
    // the fallback.
    return m_subst;
}

// The source picker has neither the box nor a navigator: what concerns them does nothing there.
bool WindowPickers::fullList(Kind kind) const
{
    // A window without the box reads as not full, whatever the module set.
    const QCheckBox* box = form(kind).CheckBoxAll;
    return box && box->isChecked();
}

void WindowPickers::setFullList(Kind kind, bool on)
{
    if (QCheckBox* box = form(kind).CheckBoxAll) box->setChecked(on);
}

void WindowPickers::showFullListBox(Kind kind, bool visible)
{
    if (QCheckBox* box = form(kind).CheckBoxAll) box->setVisible(visible);
}

// Reads the substance window's 2TP box directly, without the null check the full-list calls make.
bool WindowPickers::nameBy2TP() const { return m_subst.CheckBox2TP->isChecked(); }

void WindowPickers::show2TP(bool visible) { m_subst.CheckBox2TP->setVisible(visible); }

void WindowPickers::showDelete(Kind kind, bool visible)
{
    if (QToolButton* b = form(kind).NavDelete) b->setVisible(visible);
}

int WindowPickers::pick(Kind kind, db::Dataset& list)
{
    PickerForm& f = form(kind);
    // The module's list is attached before the modal pick so the window shows that dataset; pick's
    // return value goes back as it is.
    f.SetListSource(&list);
    return f.pick();
}

} // namespace aeris::reports
