#!/usr/bin/env python3
"""Writes skin/emoji_wnd.xml, the face picker, from the emoji table in app/GlobalData.cpp: one
button per face named by its face id, in picture order, six to a row. Run again after the
table changes; the XML is committed."""
import os
import re

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
PER_ROW = 6


def main():
    with open(os.path.join(ROOT, "app", "GlobalData.cpp"), encoding="utf-8") as f:
        rows = re.findall(r'\{u"(\[[^"]+\])", u"(\d+)\.png", (\d+), (\d+), (\d+)\}', f.read())
    rows.sort(key=lambda r: int(r[2]))
    lines = []
    for i in range(0, len(rows), PER_ROW):
        buttons = "".join(
            f'\n      <Button name="{face_id}" width="26" height="26" tooltip="{code[1:-1]}" '
            f'normalimage="file=\'image\\emoji\\{number}.png\' dest=\'3,3,23,23\'" hotbkcolor="0x33ffffff" '
            f'borderround="3,3" />'
            for code, number, _image, _im, face_id in rows[i:i + PER_ROW])
        lines.append(f'    <HorizontalLayout height="26" childpadding="0">{buttons}\n    </HorizontalLayout>')
    xml = ('<?xml version="1.0" encoding="UTF-8"?>\n'
           '<!-- The face picker above the input bar\'s emoji button: one button per face, named by the\n'
           '     face\'s id, in rows of six that the wheel scrolls. Written by tests/chat/make_emoji_skin.py\n'
           '     from the emoji table. -->\n'
           '<Window size="160,32">\n'
           '  <VerticalLayout bkcolor="0xff2f3337" inset="2,3,0,3" vscrollbar="true"\n'
           "                  vscrollbarstyle=\"width='6' bkcolor='0xff25282c' thumbcolor='0xff555b63' "
           "thumbhotcolor='0xff767e88'\">\n"
           + "\n".join(lines) +
           '\n  </VerticalLayout>\n</Window>\n')
    with open(os.path.join(ROOT, "skin", "emoji_wnd.xml"), "w", encoding="utf-8") as f:
        f.write(xml)


if __name__ == "__main__":
    main()
