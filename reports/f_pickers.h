#pragma once
// The report modules' pickers over the four picker windows of the editor: the boxes and the
// navigator's delete button as the modules set them, and a modal pick over the module's list.

#include "u_pickerport.h"

namespace aeris {
class PickerForm;
class TFormSelSubst;
class TFormSelSrc;
class TFormSelPro;
class TFormSelSum;
} // namespace aeris

namespace aeris::reports {

class WindowPickers final : public PickerPort {
public:
    WindowPickers(TFormSelSubst& subst, TFormSelSrc& src, TFormSelPro& pro, TFormSelSum& sum);

    bool fullList(Kind kind) const override;
    void setFullList(Kind kind, bool on) override;
    void showFullListBox(Kind kind, bool visible) override;
    bool nameBy2TP() const override;
    void show2TP(bool visible) override;
    void showDelete(Kind kind, bool visible) override;
    int pick(Kind kind, db::Dataset& list) override;

private:
    PickerForm& form(Kind kind) const;
    TFormSelSubst& m_subst;
    TFormSelSrc& m_src;
    TFormSelPro& m_pro;
    TFormSelSum& m_sum;
};

} // namespace aeris::reports
