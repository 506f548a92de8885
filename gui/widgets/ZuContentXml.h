#pragma once

#include "core/content/ZuContent.h"

class ZuXMLItem;

// Reads a content from a control's XML element: "text", "icon" (before "bitmap"), "font",
// "alignment", "borderx", "bordery" and "spacebetweentextandbitmap". The content is made
// private first, so handles sharing it keep what they showed. An unknown alignment throws
// "Invalid ZuAlignment identifier to parse ({0})." and keeps what was read before it.
void ZuLoadContentFromXml(ZuContent& content, ZuXMLItem* element);
