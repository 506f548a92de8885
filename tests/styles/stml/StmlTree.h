#pragma once

// A compact text of a document's item tree, so markup cases compare whole trees at once:
//   P<align>[s]{runs} with runs 'text' plus :f<font> :c<colour> :i where not the default,
//   an object run <img k:v>; TR{cells}; TD{items}; HL, RECT, IND.

#include "styles/stml/ZuSTML.h"
#include "styles/stml/ZuSTMLObjects.h"
#include "styles/stml/ZuSTMLParagraph.h"
#include "styles/stml/ZuSTMLTable.h"
#include "ZuStringTestSupport.h"

#include <string>

namespace ZuStmlTest {

inline std::string ObjectText(const ZuSTMLItem* item) {
    if (auto* i = dynamic_cast<const ZuSTMLImage*>(item))
        return "<img " + std::to_string(i->sourceKind) + ":" + std::to_string(i->sourceValue) + ">";
    if (dynamic_cast<const ZuSTMLLine*>(item)) return "HL";
    if (dynamic_cast<const ZuSTMLRectangle*>(item)) return "RECT";
    if (dynamic_cast<const ZuSTMLIndicator*>(item)) return "IND";
    return "?";
}

inline std::string Tree(const ZuSTMLContainer& c);

inline std::string ItemText(const ZuSTMLItem* item) {
    if (auto* p = dynamic_cast<const ZuSTMLParagraph*>(item)) {
        std::string s = "P";
        s += "lcrj"[p->flags & 3];
        if (p->flags & ZuSTMLParagraph::SingleLine) s += 's';
        s += '{';
        for (const ZuSTMLParagraph::Run* r : p->runs) {
            s += '[';
            if (r->object) s += ObjectText(r->object);
            else s += "'" + ZuTest::Utf8(r->text) + "'";
            if (r->font != -1) s += ":f" + std::to_string(r->font);
            if (r->color != -1) s += ":c" + std::to_string(r->color);
            if (r->inverse) s += ":i";
            s += ']';
        }
        return s + '}';
    }
    if (auto* row = dynamic_cast<const ZuSTMLTableRow*>(item)) {
        std::string s = "TR{";
        for (const ZuSTMLTableCell* cell : row->cells) s += "TD{" + Tree(*cell) + "}";
        return s + "}";
    }
    return ObjectText(item);
}

inline std::string Tree(const ZuSTMLContainer& c) {
    std::string s;
    for (int32_t i = 0; i < c.GetChildCount(); ++i) {
        if (i) s += ' ';
        s += ItemText(c.GetChild(i));
    }
    return s;
}

} // namespace ZuStmlTest
