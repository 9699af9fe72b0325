#!/bin/sh
# The printed manual: a PDF of several pages with its pictures, whose text names every window
# of the program it walks through.
set -eu
pdf=$1
[ -s "$pdf" ] || { echo "no manual: $pdf"; exit 1; }
pages=$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')
[ "${pages:-0}" -ge 10 ] || { echo "the manual has ${pages:-no} pages"; exit 1; }
images=$(pdfimages -list "$pdf" | tail -n +3 | wc -l)
[ "$images" -ge 10 ] || { echo "the manual has $images pictures"; exit 1; }
# One line of text, so that a name broken over two lines is still found.
text=$(pdftotext -enc UTF-8 "$pdf" - | tr '\n' ' ' | tr -s ' ')
status=0
for name in "Проекти" "Викиди по об'єкту" "Вибір речовин" "Переліки" "Міні-карта" \
            "Інвентаризація, титул" "Метеорологічні характеристики і коефіцієнти" \
            "Етап розрахунку ..." "Результати розрахунку" "Речовини" "Виробництва" \
            "Новий об'єкт..." "Відкрити об'єкт..." "Зберегти об'єкт як..." \
            "Вкажіть відповідність колонок таблиці з буферу полям..." "Друкована версія"; do
  case "$text" in
    *"$name"*) ;;
    *) echo "the manual does not name \"$name\""; status=1 ;;
  esac
done
exit $status
