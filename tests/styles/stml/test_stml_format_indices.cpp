#include "tests/styles/stml/StmlTree.h"

#include <gtest/gtest.h>

#include <string>

using namespace ZuStmlTest;

// Every font and colour element against the standard index it pushes; a nested pair shows the
// two stacks are kept apart.
TEST(StmlFormatIndices, EachElementPushesItsStandardIndex) {
    const struct {
        const char* element;
        const char* mark;
    } cases[] = {
        {"normal", ":f0"}, {"b", ":f1"},      {"i", ":f2"},       {"s", ":f3"},      {"l1", ":f4"},
        {"l2", ":f5"},     {"l3", ":f6"},     {"l4", ":f7"},      {"cd", ":c0"},     {"clight", ":c3"},
        {"cdark", ":c4"},  {"cred", ":c5"},   {"cgreen", ":c6"},  {"cblue", ":c7"},
    };
    for (const auto& c : cases) {
        const std::string e = c.element;
        ZuSTML doc;
        doc.SetText(ZuString(("<" + e + ">x</" + e + ">y").c_str()));
        EXPECT_EQ(Tree(doc), std::string("Pj{['x'") + c.mark + "]['y']}") << e;
    }
    ZuSTML doc;
    doc.SetText(ZuString("<s><clight>x</clight>y</s>z"));
    EXPECT_EQ(Tree(doc), "Pj{['x':f3:c3]['y':f3]['z']}");
}
