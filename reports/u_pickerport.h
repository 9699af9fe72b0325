#pragma once
// The four picker windows as a report module drives them: the state of their boxes and buttons
// and a modal pick over a list the module gives. The windows live in the editor; a test answers
// in their place.

namespace aeris::db {
class Dataset;
}

namespace aeris::reports {

class PickerPort {
public:
    enum Kind { Substance, Source, Production, Group };
    // The modal results of a picker: a row picked, cancelled, "Повний перелік" toggled.
    enum Result { Picked = 1, Cancelled = 2, OtherList = 4 };
    virtual ~PickerPort() = default;
    // "Повний перелік" (substances, productions, groups).
    virtual bool fullList(Kind kind) const = 0;
    virtual void setFullList(Kind kind, bool on) = 0;
    // Whether the box itself is shown (the lists window hides it while it picks).
    virtual void showFullListBox(Kind kind, bool visible) = 0;
    // "Обирати назву за 2-ТП" of the substance picker: ticked, shown.
    virtual bool nameBy2TP() const = 0;
    virtual void show2TP(bool visible) = 0;
    // The navigator's delete button.
    virtual void showDelete(Kind kind, bool visible) = 0;
    // Shows the picker over `list` (positioned by the caller) modally: Picked, Cancelled or OtherList.
    virtual int pick(Kind kind, db::Dataset& list) = 0;
};

} // namespace aeris::reports
