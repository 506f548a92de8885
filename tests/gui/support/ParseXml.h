#pragma once

// An XML document from text, for the tests that feed the loader or a control's LoadFromXml.

#include "io/ZuMemoryStream.h"
#include "io/xml/ZuXMLItem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ZuGuiTest {

inline std::unique_ptr<ZuXMLItem> ParseXml(const std::string& text) {
    ZuMemoryStream in;
    in.Write(text.data(), static_cast<int32_t>(text.size()));
    in.Seek(0, 0);
    auto root = std::make_unique<ZuXMLItem>();
    EXPECT_TRUE(root->LoadFromStream(in)) << text;
    return root;
}

} // namespace ZuGuiTest
