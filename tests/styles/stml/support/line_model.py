#!/usr/bin/python3
"""A model of the markup paragraph's line breaker, written from its rules, over runs with
fixed advances. Reads cases on stdin and prints, per case, every line, the totals, the widest
word and the width found for each asked height (the format the test prints the same way)."""
import sys

BIG = 0x7FFFFFFF


class Case:
    def __init__(self, ident, flags):
        self.ident, self.flags = ident, flags
        self.fonts, self.adv, self.items, self.heights, self.widths = {}, {}, [], [], []
        self.first_font = 0


def read_cases(lines):
    cases, cur = [], None
    for line in lines:
        f = line.split()
        if not f:
            continue
        if f[0] == 'case':
            cur = Case(f[1], int(f[2]))
        elif f[0] == 'font':
            cur.fonts[int(f[1])] = (int(f[2]), int(f[3]))
        elif f[0] == 'adv':
            cur.adv[int(f[1])] = int(f[2])
        elif f[0] == 'text':
            font = int(f[1])
            codes = [int(x) for x in f[2].split(',')] if len(f) > 2 else []
            cur.items += [('c', c, font) for c in codes]
        elif f[0] == 'obj':
            cur.items.append(('o', int(f[1]), int(f[2])))
        elif f[0] == 'first':
            cur.first_font = int(f[1])
        elif f[0] == 'width':
            cur.widths.append(int(f[1]))
        elif f[0] == 'fit':
            cur.heights.append(int(f[1]))
        elif f[0] == 'end':
            cases.append(cur)
    return cases


def measure(case, start, rect_w):
    """One line of a multi-line paragraph from item start."""
    width = height = text_h = ascent = count = last_break = spaces = 0
    saved = None
    end = lf = False
    i = start
    while True:
        if i >= len(case.items):
            end = True
            break
        it = case.items[i]
        if it[0] == 'o':
            if width + it[1] > rect_w:
                break
            width += it[1]
            height = max(height, it[2])
            count += 1
            i += 1
            continue
        c, (fh, fa) = it[1], case.fonts[it[2]]
        height, text_h, ascent = max(height, fh), max(text_h, fh), max(ascent, fa)
        if c <= 32:
            last_break = count + 1
            saved = (width, height, text_h, ascent, spaces)
            if c == 10:
                lf = True
                break
            if c < 32 and c != 9:
                count += 1
                i += 1
                continue
            spaces += 1
        w = width + case.adv[c]
        if w > rect_w:
            break
        width = w
        count += 1
        i += 1
    if not end and last_break > 0:
        consumed, drawn = last_break, last_break - 1
        width, height, text_h, ascent, spaces = saved
    else:
        consumed = drawn = count
    baseline = height - 1 if text_h == 0 else ascent
    return dict(start=start, consumed=consumed, drawn=drawn, width=width, height=height,
                baseline=baseline, spaces=spaces, end=end, lf=lf)


def measure_single(case):
    width = height = text_h = ascent = count = spaces = 0
    last_blank = end = lf = False
    i = 0
    while True:
        if i >= len(case.items):
            end = True
            break
        it = case.items[i]
        if it[0] == 'o':
            width += it[1]
            height = max(height, it[2])
            last_blank = False
        else:
            c, (fh, fa) = it[1], case.fonts[it[2]]
            height, text_h, ascent = max(height, fh), max(text_h, fh), max(ascent, fa)
            if c == 10:
                lf = True
                break
            if c in (9, 32):
                spaces += 1
            if c >= 32 or c == 9:
                width += case.adv[c]
            last_blank = c <= 32
        count += 1
        i += 1
    baseline = height - 1 if text_h == 0 else ascent
    return dict(start=0, consumed=count + (1 if lf else 0), drawn=count - 1 if end and last_blank else count,
                width=width, height=height, baseline=baseline, spaces=spaces, end=end, lf=lf)


def place(case, line, rect_w):
    align, single = case.flags & 3, case.flags & 0x10
    free = rect_w - line['width']
    x, per, left = 0, 0, 0
    if align == 1:
        x = (free + 1) >> 1
    elif align == 2:
        x = free
    elif align == 3 and not (line['end'] or line['lf'] or single) and free > 0:
        n = line['consumed']
        per = free // (n - 1) if n >= 2 else 0
        left = free - per * (n - 1) if n >= 2 else free
    line.update(x=x, per=per, left=left)
    return line


def layout(case, width):
    rect_w = max(width, 0)
    lines = []
    if case.flags & 0x10:
        line = measure_single(case)
        if line['consumed'] > 0:
            lines.append(place(case, line, rect_w))
        return lines
    pos = 0
    while True:
        line = measure(case, pos, rect_w)
        if line['consumed'] <= 0:
            return lines
        lines.append(place(case, line, rect_w))
        pos += line['consumed']


def first_font_height(case):
    return case.fonts[case.first_font][0]


def height_for(case, width):
    lines = layout(case, width)
    if not lines:
        return first_font_height(case), 0
    return sum(l['height'] for l in lines), max(l['width'] for l in lines)


def widest_word(case):
    if case.flags & 0x10:
        return measure_single(case)['width']
    best = run = 0
    for it in case.items:
        if it[0] == 'o':
            run += it[1]
        elif it[1] > 32:
            run += case.adv[it[1]]
        else:
            best, run = max(best, run), 0
    return max(best, run)


def width_for_height(case, height):
    low = widest_word(case)
    high = height_for(case, BIG)[1]
    while high - low > 1:
        mid = low + (high - low) // 2
        if height_for(case, mid)[0] > height:
            low = mid
        else:
            high = mid
    return high


def main():
    out = []
    for case in read_cases(sys.stdin.read().splitlines()):
        out.append('case %s' % case.ident)
        for width in case.widths:
            lines = layout(case, width)
            for l in lines:
                out.append('line w=%d start=%d consumed=%d drawn=%d width=%d height=%d baseline=%d x=%d '
                           'per=%d left=%d spaces=%d' % (width, l['start'], l['consumed'], l['drawn'], l['width'],
                                                         l['height'], l['baseline'], l['x'], l['per'], l['left'],
                                                         l['spaces']))
            h, widest = height_for(case, width)
            out.append('total w=%d height=%d widest=%d lines=%d' % (width, h, widest, len(lines)))
        out.append('word %d' % widest_word(case))
        for h in case.heights:
            out.append('fit %d %d' % (h, width_for_height(case, h)))
    print('\n'.join(out))


main()
