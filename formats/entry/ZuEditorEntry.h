#pragma once
// The editor side of a plug-in file, installed once before its first plug-in object: the
// framework's editor lifecycle and frame, then the product's own editor side.

void ZuPluginFileInstallEditor();

// The product's editor side (its panels' hooks); a product with one defines it, the weak
// default installs nothing.
void ZuInstallProductEditor();

// The file's X connection goes when no window of it is left (nothing without an editor).
void ZuPluginFileReleaseConnection();
