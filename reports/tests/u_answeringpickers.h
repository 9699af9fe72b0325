#pragma once
// The pickers as a test drives them: the boxes' states, and each pick answered in turn by a
// function that may move the list (as a click on a row does), delete from it (as the navigator
// does) or toggle the full list; every pick is logged as "kind list".

#include "u_dataset.h"
#include "u_pickerport.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <map>

namespace aeris::reports {

class AnsweringPickers final : public PickerPort {
public:
    std::map<Kind, bool> full, boxShown, deleteShown;
    bool twoTP = false, twoTPShown = false;
    std::deque<std::function<int(Kind, db::Dataset&)>> answers;
    QStringList log;

    bool fullList(Kind k) const override { return full.count(k) && full.at(k); }
    void setFullList(Kind k, bool on) override { full[k] = on; }
    void showFullListBox(Kind k, bool v) override { boxShown[k] = v; }
    bool nameBy2TP() const override { return twoTP; }
    void show2TP(bool v) override { twoTPShown = v; }
    void showDelete(Kind k, bool v) override { deleteShown[k] = v; }
    int pick(Kind k, db::Dataset& list) override
    {
        static const char* kinds[] = {"substance", "source", "production", "group"};
        log << QStringLiteral("%1 %2").arg(QLatin1String(kinds[k]), list.name());
        if (answers.empty()) return Cancelled;
        auto answer = answers.front();
        answers.pop_front();
        return answer(k, list);
    }
    // Picks the row whose field has the value.
    void pickRow(const QString& field, const QVariant& value)
    {
        answers.push_back([field, value](Kind, db::Dataset& list) {
            return list.locate(field, value) ? Picked : Cancelled;
        });
    }
    // Toggles "Повний перелік", as the window does before it closes with 4.
    void toggle()
    {
        answers.push_back([this](Kind k, db::Dataset&) {
            full[k] = !fullList(k);
            return OtherList;
        });
    }
};

} // namespace aeris::reports
