/*
 * Writes an HTML manual for a window by walking its control tree, and saves window screenshots as
 * PNG files. OnHelpButton gets a target path from a chooser and hands it to GenerateDocumentation,
 * which captures the window once and passes that image, the output stream and one Table down the
 * recursive WriteControlDocumentation. A control's section goes straight to the stream, while
 * descriptions of control kinds collect in the Table and are written after the walk. The Table
 * also holds the picture paths of the run, which keeps their names apart. The manual's text
 * replaces the target only at Commit; pictures are written directly to their final place.
 */
#include "dialogs/ZuDocumentation.h"

#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "core/ZuStringList.h"
#include "core/system/ZuFileSystem.h"
#include "core/system/ZuPath.h"
#include "dialogs/ZuFileDialog.h"
#include "dialogs/ZuFileTypeList.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "graphics/images/ZuBitmap.h"
#include "gui/control/ZuControl.h"
#include "gui/control/ZuStyle.h"
#include "gui/render/ZuDrawerUsingStyle.h"
#include "gui/widgets/ZuCaptionButton.h"
#include "gui/widgets/ZuContentMeasure.h"
#include "gui/widgets/ZuMeasuringDrawer.h"
#include "gui/windows/ZuWindows.h"
#include "io/ZuStdFileStream.h"
#include "io/xml/ZuXMLItem.h"
#include "module/ZuModule.h"
#include "module/ZuModuleEntry.h"
#include "platform/ZuPlatformFileSystem.h"

#include <algorithm>
#include <cstdio>

namespace {

// Shared access is enough: the code under these locks only reads the control tree.
constexpr uint32_t R = ZuSynchronizationObject::kShared;
constexpr int32_t kFileMode = ZuStdFileStream::ModeWrite | ZuStdFileStream::ModeCreate;
// Limit given to GetPathName for the base of a picture's name; a caption button's text, a number
// and ".png" may still be added behind it.
constexpr int32_t kPathNameCut = 56;
// Compared with the larger of width and height, so a control of 200 x 2 passes while one of 7 x 7
// gets only the small heading.
constexpr int32_t kMinimalPictureSize = 8;
constexpr uint32_t kFileDialogOptions = 0x76;

// These paths are relative to the manual, so they must match the "images" and "images/controls"
// folders the pictures are saved in.
const char* const kImageStart = "<img src=\"images/";
const char* const kKindsImageStart = "<img src=\"images/controls/";
const char* const kInlineImageEnd = "\" />";
const char* const kCentredImageEnd = "\" align=\"center\" />";
const char* const kDrivePrefix = "C:/";

// A function-local static is built on first use, so a chooser can be set even during static
// initialisation. While it is empty, OnHelpButton uses the built-in dialog.
ZuDocumentation::FileChooser& Chooser() {
    static ZuDocumentation::FileChooser chooser;
    return chooser;
}

// The window system's module goes first, the program's own module is the fallback. The result can
// be null, and both callers test for it.
ZuModule* GuiModule() {
    ZuWindows* windows = ZuWindows::Get();
    if (windows && windows->GetModule()) return windows->GetModule();
    return ZuGetModule();
}

ZuString ModuleName() {
    ZuModule* module = GuiModule();
    return module ? module->GetName() : ZuString();
}

// Plain text (a window's name) in HTML.
ZuString HtmlText(const ZuString& text) {
    // The ampersand has to go first; otherwise the "&" of a fresh "&lt;" would be escaped again to
    // "&amp;lt;".
    ZuString s(text);
    s.Replace(ZuString("&"), ZuString("&amp;"));
    s.Replace(ZuString("<"), ZuString("&lt;"));
    s.Replace(ZuString(">"), ZuString("&gt;"));
    return s;
}

// A file name inside an attribute value: the characters that would end or break it.
ZuString AttributeText(const ZuString& text) {
    ZuString s = HtmlText(text);
    // Done after HtmlText, so that the "&" of "&quot;" is not itself escaped.
    s.Replace(ZuString("\""), ZuString("&quot;"));
    return s;
}

// What lies between the first "<name>" and the "</name>" after it.
ZuString NamePart(const ZuString& info) {
    const ZuString open("<name>"), close("</name>");
    const int32_t start = info.FindString(open, 0);
    if (start < 0) return ZuString();
    const int32_t from = start + open.Length();
    // The search begins behind the opening tag, so a stray closing tag before it is ignored. If
    // either tag is missing the result is empty, and callers take that as having no name.
    const int32_t end = info.FindString(close, from);
    if (end < 0) return ZuString();
    return info.Mid(from, end - from);
}

// Every run from "<img icon" to the next ">" becomes what make() gives (asked at most once).
template <typename Make>
ZuString ReplaceIconRuns(const ZuString& text, Make make) {
    // With the replacement "the", "Press <img icon 5> now" becomes "Press the now".
    const ZuString marker("<img icon");
    ZuString out;
    int32_t at = 0;
    bool made = false;
    ZuString replacement;
    for (;;) {
        const int32_t start = text.FindString(marker, at);
        if (start < 0) break;
        const int32_t end = text.Find(u'>', start + marker.Length());
        // A marker that is never closed ends the loop, and the text from there on is copied
        // unchanged.
        if (end < 0) break;
        out.Append(text.Mid(at, start - at));
        // make() may write a picture file, so it is not called for text without a marker, and
        // several markers share the one result.
        if (!made) {
            replacement = make();
            made = true;
        }
        out.Append(replacement);
        at = end + 1;
    }
    out.Append(text.Mid(at));
    return out;
}

ZuString Picture(const char* start, const ZuString& file, const char* end) {
    // No file name means no picture was saved; the empty result keeps a broken image out of the
    // manual.
    if (file.IsEmpty()) return ZuString();
    ZuString s(start);
    s.Append(AttributeText(file));
    s.AppendText(end);
    return s;
}

// The first free name base.png, base0.png … base999.png (the last when all are taken); a
// name is taken when this run wrote it, or, outside a run, when the file exists.
ZuString PictureFileName(const ZuString& folder, const ZuString& base, ZuDocumentation::Table* run) {
    auto taken = [&](const ZuString& name) {
        const ZuString path = ZuPath::Join(folder, name);
        // Judging by claims within a run lets a repeated run reuse the file names of the last one
        // instead of counting upwards each time.
        return run ? run->IsClaimed(path) : ZuFileSystem::Exists(path);
    };
    ZuString name(base);
    name.AppendText(".png");
    if (!taken(name)) return name;
    // If Save.png and Save0.png are taken, the third picture with this base becomes Save1.png.
    for (int32_t i = 0; i < 1000; ++i) {
        name = base;
        name.Append(ZuString::FromInteger(i));
        name.AppendText(".png");
        if (!taken(name)) break;
    }
    return name;
}

// Returns the bare name without the folder, as the image tags bring their own relative path. The
// full path is claimed, so the same name can be used in "images" and in "images/controls".
ZuString SavePicture(ZuBitmap& bitmap, const ZuString& folder, const ZuString& base, ZuDocumentation::Table* run) {
    const ZuString name = PictureFileName(folder, base, run);
    const ZuString path = ZuPath::Join(folder, name);
    ZuStdFileStream file(path, kFileMode);
    bitmap.SavePNG(file);
    file.Close();
    // Claimed only once the file is written and closed; an exception before that leaves the name
    // free.
    if (run) run->Claim(path);
    return name;
}

// Keeps the window's title bar out of the walk over the children. All conditions must hold, so an
// ordinary control that merely has this name is still documented.
bool IsWindowCaption(ZuControl* window, ZuControl* child) {
    // The style's caption panel of a top-level window: a kept overlay.
    return window->IsRoot() && child->GetName() == ZuString("CaptionPanel") &&
           child->GetFlag(ZuControlFlag::Overlay) && child->GetFlag(ZuControlFlag::Kept);
}

// The manual goes to a temporary file beside the target, renamed over it at the end: a run
// that fails keeps the manual there was.
class ReplacingFile {
public:
    explicit ReplacingFile(const ZuString& path) : path_(path) {
        const ZuSharedBuffer target = path.ToUTF8(true);
        // Leftovers of earlier runs are cleared before this run picks its own temporary name.
        ZuPlatform::RemoveStaleTemporaries(reinterpret_cast<const char*>(target.Data()));
        // It lies beside the target because std::rename cannot move a file from one file system to
        // another.
        temporary_ = ZuString::FromUTF8(ZuPlatform::TemporaryBeside(reinterpret_cast<const char*>(target.Data())).c_str());
        try {
            stream_ = new ZuStdFileStream(temporary_, kFileMode);
        } catch (const ZuException&) {
            // The stream's own error would concern the temporary file; this one names the path the
            // user chose. Throwing from the constructor means the destructor does not run, and
            // stream_ is still null then.
            RaiseNotCreated(ZuString());
        }
    }
    // The stream is deleted before the file is removed. This also runs while an exception unwinds,
    // and after a failed rename, when committed_ is still false.
    ~ReplacingFile() {
        delete stream_;
        if (!committed_) Remove();
    }
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    ZuStream& Stream() { return *stream_; }
    // Has to be the last use of the stream. Flushing and closing come before the rename so that
    // the complete text is on disk when the target's name begins to point to it.
    void Commit() {
        stream_->Flush();
        stream_->Close();
        // Named buffers, because the char pointers given to std::rename point into them and must
        // stay valid during the call.
        const ZuSharedBuffer from = temporary_.ToUTF8(true), to = path_.ToUTF8(true);
        if (std::rename(reinterpret_cast<const char*>(from.Data()), reinterpret_cast<const char*>(to.Data())) != 0)
            RaiseNotCreated(ZuSystemErrorText());
        // Set only after the rename succeeded; from here on the destructor has no temporary file
        // to remove.
        committed_ = true;
    }

private:
    void Remove() {
        const ZuSharedBuffer from = temporary_.ToUTF8(true);
        std::remove(reinterpret_cast<const char*>(from.Data()));
    }
    [[noreturn]] void RaiseNotCreated(const ZuString& reason) {
        ZuString message = ZuFormat(
            ZuTranslate(ZuString(
                "File \"{0}\" could not be created. Make sure there is no write-protected file already existing.")),
            path_);
        // The system's reason follows the translated sentence, so the text looked up for
        // translation stays constant. The constructor has no reason to give and passes an empty
        // one.
        if (!reason.IsEmpty()) {
            message.AppendChar(' ');
            message.Append(reason);
        }
        throw ZuException(ZuString(), message, ZuException::OpenError);
    }

    ZuString path_;
    ZuString temporary_;
    // Owned by this object; null until the constructor has opened the file.
    ZuStdFileStream* stream_ = nullptr;
    bool committed_ = false;
};

// The built-in chooser: the file dialog, in save mode for the one type. It starts in the
// request's folder unless it remembers one of its own.
bool ChooseWithFileDialog(const ZuDocumentation::FileRequest& request, ZuString& path) {
    // Declared before the dialog that gets its address, so it is destroyed after the dialog.
    ZuFileTypeList types;
    types.Add(ZuTranslate(request.typeDescription), request.extension);
    ZuFileDialog dialog(request.windowName, true, ZuTranslate(request.title), &types, ZuString(),
                        static_cast<uint8_t>(request.options));
    if (!request.folder.IsEmpty()) dialog.SetPath(request.folder, false);
    if (!request.fileName.IsEmpty()) dialog.SetFileName(request.fileName, false);
    // Any result other than 1 counts as cancelled, and path is left untouched.
    if (dialog.ShowModal(request.owner) != 1) return false;
    path = dialog.GetSelectedPath();
    return true;
}

} // namespace

// --- The table of control kinds ------------------------------------------------------------

int32_t ZuDocumentation::Table::BucketOf(const ZuString& name) noexcept {
    // The mask works as a modulo only while kBuckets is a power of two. The cast to unsigned keeps
    // negative hashes in range: with 16 buckets a hash of -1 would give bucket 15.
    return static_cast<int32_t>(static_cast<uint32_t>(name.Hash()) & (kBuckets - 1));
}

// Keeps each bucket sorted without regard to case and refuses a name it already holds, so the
// first block for a kind stays. Names that differ only in case are recognised as equal only if
// Hash puts them in the same bucket.
bool ZuDocumentation::Table::Add(const ZuString& name, const ZuString& block) {
    std::vector<Entry>& bucket = buckets_[BucketOf(name)];
    auto at = std::lower_bound(bucket.begin(), bucket.end(), name,
                               [](const Entry& e, const ZuString& n) { return ZuString::CompareNoCase(e.name, n) < 0; });
    // lower_bound gives the first entry not less than name, so this is the only one that has to be
    // tested for equality.
    if (at != bucket.end() && ZuString::CompareNoCase(at->name, name) == 0) return false;
    // Inserting at the found place keeps the order that the next lower_bound relies on.
    bucket.insert(at, Entry{name, block});
    ++count_;
    return true;
}

// Uses the same bucket and comparison as Add, so a name not found here will be accepted there.
bool ZuDocumentation::Table::Contains(const ZuString& name) const {
    for (const Entry& e : buckets_[BucketOf(name)])
        if (ZuString::CompareNoCase(e.name, name) == 0) return true;
    return false;
}

void ZuDocumentation::Table::Clear() {
    for (std::vector<Entry>& bucket : buckets_) bucket.clear();
    count_ = 0;
    // The claims go as well, so a cleared table gives out picture names from the start again.
    claimed_.clear();
}

// --- Paths ----------------------------------------------------------------------------------

ZuString ZuDocumentation::GetDocumentationFolder() {
    // Raises when there is no module, and creates the folder on the way. AppendTextFile turns the
    // exception into "no fragment", while SaveWindowScreenshot shows it to the user.
    ZuModule* module = GuiModule();
    if (!module) ZuRaise(ZuException::Failure, "There is no data folder for the documentation.");
    const ZuString folder = ZuPath::Join(ZuModule::GetDataPathOf(*module), ZuString("Documentation"));
    ZuFileSystem::CreatePath(folder);
    return folder;
}

// Maps "C:/GENDOC_INTRO.txt" to GENDOC_INTRO.txt in the documentation folder; "c:/" works too.
// Other paths come back unchanged and need no data folder.
ZuString ZuDocumentation::ResolvePath(const ZuString& path) {
    const ZuString prefix(kDrivePrefix);
    // The length test comes first, so that a path shorter than the prefix is never compared over
    // the prefix's length.
    if (path.Length() < prefix.Length() || ZuString::CompareNoCase(path, 0, prefix, 0, prefix.Length()) != 0)
        return path;
    return ZuPath::Join(GetDocumentationFolder(), path.Mid(prefix.Length()));
}

// Removes the two characters a POSIX file name cannot contain: "File/Open" becomes "FileOpen".
// Different names can turn equal this way; for pictures PictureFileName then adds a number.
ZuString ZuDocumentation::CleanFileName(const ZuString& name) {
    ZuString s(name);
    s.ReplaceChar(u'/', ZuString());
    s.ReplaceChar(u'\0', ZuString());
    return s;
}

// --- The file chooser -----------------------------------------------------------------------

void ZuDocumentation::SetFileChooser(FileChooser chooser) { Chooser() = std::move(chooser); }

ZuDocumentation::FileRequest ZuDocumentation::MakeFileRequest(ZuControl* window) {
    FileRequest request;
    request.owner = window;
    request.windowName = ZuString("generatedocumentation");
    // Title and type description are left untranslated here; ChooseWithFileDialog translates them,
    // and an installed chooser receives them as they are.
    request.title = ZuString("Generate documentation");
    request.typeDescription = ZuString("HTM files");
    request.extension = ZuString("htm");
    request.options = kFileDialogOptions;
    // The developer's folder of the original tool is nobody's here: the dialog starts in the
    // folder it remembers, else in the home folder.
    try {
        request.folder = ZuFileSystem::GetSystemPath(ZuFileSystem::PathUser);
    } catch (const ZuException&) {
        // Without a home folder the dialog can still open, starting at the root.
        request.folder = ZuString("/");
    }
    return request;
}

void ZuDocumentation::OnHelpButton(ZuControl* window) {
    if (!window) return;
    const FileRequest request = MakeFileRequest(window);
    ZuString path;
    const FileChooser& chooser = Chooser();
    // An installed chooser replaces the built-in dialog entirely and gets the same request.
    const bool chosen = chooser ? chooser(request, path) : ChooseWithFileDialog(request, path);
    // A chooser that agrees but gives no path is treated like a cancelled one.
    if (chosen && !path.IsEmpty()) GenerateDocumentation(window, path);
}

// --- The manual -----------------------------------------------------------------------------

void ZuDocumentation::AppendTextFile(const ZuString& path, ZuStream& stream) {
    ZuString resolved;
    try {
        resolved = ResolvePath(path);
    } catch (const ZuException&) {
        // No data folder: no fragments.
        return;
    }
    // Fragments are optional: a missing file, or a folder of that name, adds nothing and does not
    // end the run. An error while reading an existing file does reach the caller.
    if (!ZuFileSystem::Exists(resolved) || ZuFileSystem::IsDirectory(resolved)) return;
    ZuStdFileStream file(resolved, ZuStdFileStream::ModeRead);
    file.CopyToStream(stream);
}

void ZuDocumentation::ConvertHelpTagsToHtml(ZuString& text) {
    struct Pair {
        const char* help;
        const char* html;
    };
    // The pairs are applied one after the other over the whole text. No HTML on the right contains
    // a help tag from the left, so a later pass leaves earlier results alone and converting twice
    // does no harm. "</p>" vanishes because "<p>" becomes a line break, which needs no end.
    static const Pair kPairs[] = {
        {"<name>", "<span class=\"name\">"},
        {"</name>", "</span>"},
        {"<shortcut>", "<span class=\"shortcut\">"},
        {"</shortcut>", "</span>"},
        {"<shortcutnop>", "<span class=\"shortcutnop\">"},
        {"</shortcutnop>", "</span>"},
        {"<control>", "<span class=\"control\">"},
        {"</control>", "</span>"},
        {"<value>", "<span class=\"value\">"},
        {"</value>", "</span>"},
        {"<range>", "<span class=\"range\">"},
        {"</range>", "</span>"},
        {"<reference>", "<span class=\"reference\">"},
        {"</reference>", "</span>"},
        {"<symbol>", "<span class=\"symbol\">"},
        {"</symbol>", "</span>"},
        {"<example>", "<span class=\"example\">"},
        {"</example>", "</span>"},
        {"<cred>", "<span class=\"cred\">"},
        {"</cred>", "</span>"},
        {"<cblue>", "<span class=\"cblue\">"},
        {"</cblue>", "</span>"},
        {"<cgreen>", "<span class=\"cgreen\">"},
        {"</cgreen>", "</span>"},
        {"<p>", "<br />"},
        {"</p>", ""},
        {"<l1>", "<h2>"},
        {"</l1>", "</h2>"},
        {"<l2>", "<h1>"},
        {"</l2>", "</h1>"},
        {"<l3>", "<h1>"},
        {"</l3>", "</h1>"},
    };
    for (const Pair& p : kPairs) text.Replace(ZuString(p.help), ZuString(p.html));
}

ZuString ZuDocumentation::SaveControlImage(ZuControl* control, const ZuBitmap& windowImage, const ZuString& folder,
                                           Table* run) {
    // Without a usable capture there is no picture; the empty name makes Picture leave out the
    // tag, and the text is written all the same.
    if (!control || windowImage.IsEmpty() || windowImage.IsIndexed()) return ZuString();
    ZuRect area;
    {
        // The lock covers only the reading of the geometry and is released before pixels are
        // copied and the file is written.
        ZuScopedAccess access(control->root ? control->root->lock : nullptr, R);
        const int32_t x = control->windowOriginX, y = control->windowOriginY;
        // Rectangles include their last pixel: a control 100 wide at x = 10 spans 10 to 109, and
        // the picture below is 109 - 10 + 1 = 100 wide again.
        const ZuRect whole(x, y, x + control->GetEffectiveWidth() - 1, y + control->GetEffectiveHeight() - 1);
        // Only what the control shows of itself: a scrolled child may lie partly outside its
        // parent, or outside the window.
        const ZuRect& v = control->visibleRect;
        // visibleRect counts from the control's own corner, so it is moved by the origin into the
        // window's coordinates, which the capture uses.
        const ZuRect shown(x + v.x1, y + v.y1, x + v.x2, y + v.y2);
        // Limits the area to the capture, which may be smaller than the window's present layout;
        // otherwise CopyRect would be asked for pixels outside it.
        const ZuRect image(0, 0, windowImage.GetWidth() - 1, windowImage.GetHeight() - 1);
        area.Intersection(whole, shown);
        area.Intersection(area, image);
    }
    if (area.IsEmpty()) return ZuString();
    ZuBitmap picture(area.x2 - area.x1 + 1, area.y2 - area.y1 + 1);
    picture.CopyRect(0, 0, picture.GetWidth() - 1, picture.GetHeight() - 1, windowImage, area.x1, area.y1);
    // Makes the picture fully opaque, whatever alpha came with the capture.
    picture.SetAlpha(255);
    return SavePicture(picture, folder, CleanFileName(control->GetPathName(kPathNameCut)), run);
}

// Unlike a control, the button is not cut out of the capture: its content is drawn afresh with the
// window's style into a bitmap of its measured size. That works even when the capture failed.
ZuString ZuDocumentation::SaveCaptionButtonImage(ZuControl* control, ZuCaptionButton* button, const ZuString& folder,
                                                 Table* run) {
    if (!control || !button) return ZuString();
    ZuControl* window = control->root ? control->root : control;
    ZuStyle* style = window->GetStyle();
    if (!style) return ZuString();
    int32_t width = 0, height = 0;
    {
        ZuMeasuringDrawer measuring(window);
        if (!measuring.Get()) return ZuString();
        ZuContentMeasure::MeasureSize(button->content, *measuring.Get(), width, height);
    }
    if (width <= 0 || height <= 0) return ZuString();
    ZuBitmap picture(width, height);
    // Starts fully transparent, so whatever the content does not cover stays see-through on the
    // page.
    picture.Fill(ZuColor(0, 0, 0, 0));
    {
        ZuDrawerUsingStyle drawer(window, style);
        drawer.SetTarget(&picture);
        const ZuRect whole(0, 0, width - 1, height - 1);
        drawer.SetClipRect(&whole);
        ZuContentPainter::Paint(button->content, drawer, whole);
    }
    // A control "Panel" with a button "Open/Close" gives the base "Panel_OpenClose" once it is
    // cleaned.
    ZuString base = control->GetPathName(kPathNameCut);
    base.AppendChar(u'_');
    base.Append(button->content.GetText());
    return SavePicture(picture, folder, CleanFileName(base), run);
}

void ZuDocumentation::WriteControlDocumentation(ZuControl* control, ZuStream& stream, const ZuBitmap& windowImage,
                                                const ZuString& imagesFolder, Table& table) {
    // A control left out of the help takes its whole subtree with it, because the children are
    // visited at the end of this method.
    if (!control || !control->GetFlag(ZuControlFlag::InHelp)) return;
    ZuXMLItem record;
    control->GetHelp(&record);
    const ZuString info = record.GetAttributeOrEmpty(ZuString("info"));
    const int32_t type = control->controlType;
    const bool isWindow = type == ZuControlType::Window;
    // These three types get a section even when they have no help text.
    const bool isMain = isWindow || type == ZuControlType::Panel || type == ZuControlType::Control;

    // One picture per control, whether the heading or the block shows it.
    bool pictured = false;
    ZuString pictureName;
    // The separate flag is needed because an empty name is a valid result too. Without it a second
    // call would save the same picture again under the next free number.
    auto picture = [&]() -> ZuString {
        if (!pictured) {
            pictureName = SaveControlImage(control, windowImage, imagesFolder, &table);
            pictured = true;
        }
        return pictureName;
    };

    if (!info.IsEmpty() || isMain) {
        // Taken from the raw help text: the conversion below replaces the name tags NamePart looks
        // for.
        ZuString heading = NamePart(info);
        // A control's name is plain text and must be escaped, whereas a heading from the help text
        // may carry tags.
        if (heading.IsEmpty() && isWindow) heading = HtmlText(control->GetName());
        ZuString text(info);
        // Has to happen before the paragraph tags are put around the text, or they would be
        // converted to line breaks as well.
        ConvertHelpTagsToHtml(text);
        // An icon marker in the heading shows the control's picture; in running text it is
        // replaced by a word so that the sentence still reads.
        heading = ReplaceIconRuns(heading, [&] { return Picture(kImageStart, picture(), kInlineImageEnd); });
        text = ReplaceIconRuns(text, [] { return ZuString("the"); });
        const bool big = std::max(control->GetEffectiveWidth(), control->GetEffectiveHeight()) >= kMinimalPictureSize;
        ZuString block("\n\n");
        if ((isMain || control->GetFlag(ZuControlFlag::HelpContainer)) && big) {
            block.AppendText(isWindow ? "<h1>" : "<h2>");
            block.Append(heading);
            block.AppendText(isWindow ? "</h1>\n" : "</h2>\n");
            const ZuString file = picture();
            if (!file.IsEmpty()) {
                block.Append(Picture(kImageStart, file, kCentredImageEnd));
                block.AppendChar(u'\n');
            }
        } else {
            block.AppendText("<h3>");
            block.Append(heading);
            block.AppendText("</h3>");
        }
        if (!text.IsEmpty()) {
            block.AppendText("\n<p>\n");
            block.Append(text);
            block.AppendText("\n</p>");
        }
        stream.WriteString(block);
    }

    // A caption button needs both a help text and a name in it to get an entry.
    for (ZuCaptionButton* button : control->captionButtons) {
        if (!button) continue;
        const ZuString help = button->GetHelpText();
        if (help.IsEmpty()) continue;
        ZuString heading = NamePart(help);
        if (heading.IsEmpty()) continue;
        ZuString text(help);
        ConvertHelpTagsToHtml(text);
        heading = ReplaceIconRuns(heading, [&] {
            // Runs only if the heading has an icon marker, so other buttons leave no picture file
            // behind.
            return Picture(kImageStart, SaveCaptionButtonImage(control, button, imagesFolder, &table), kInlineImageEnd);
        });
        text = ReplaceIconRuns(text, [] { return ZuString("the"); });
        ZuString block("\n<h3>");
        block.Append(heading);
        block.AppendText("</h3>\n\n<p>\n");
        block.Append(text);
        block.AppendText("\n</p>");
        stream.WriteString(block);
    }

    const ZuString kind = record.GetAttributeOrEmpty(ZuString("controlname"));
    ZuControl* window = control->root ? control->root : control;
    // Windows with an owner collect no kinds, as GenerateDocumentation writes that chapter only
    // for windows without one. Testing the table before anything is saved means only the first
    // control of a kind supplies its picture and text.
    if (!window->owner && !kind.IsEmpty() && !table.Contains(kind)) {
        const ZuString controls = ZuPath::Join(imagesFolder, ZuString("controls"));
        ZuFileSystem::CreatePath(controls);
        ZuString block("<h2>");
        block.Append(kind);
        block.AppendText("</h2>\n\n");
        block.Append(Picture(kKindsImageStart, SaveControlImage(control, windowImage, controls, &table), kCentredImageEnd));
        block.AppendText("\n\n<div class=\"controltypeinfo\">");
        block.Append(record.GetAttributeOrEmpty(ZuString("control")));
        block.AppendText("</div>\n\n<ul>");
        for (const ZuXMLItem* item : record.GetChildren()) {
            if (!item || !(item->GetName() == ZuString("controlitem"))) continue;
            block.AppendText("<li>");
            block.Append(item->GetText());
            block.AppendText("</li>\n");
        }
        block.AppendText("</ul>");
        // The whole block is converted at once. This is possible because the heading, list and div
        // tags put around the help texts are not among the help tags.
        ConvertHelpTagsToHtml(block);
        table.Add(kind, block);
    }

    // The children as they are now: writing them changes no tree.
    ZuList<ZuControl*, 2> children;
    {
        // The list is copied under the lock and the lock released before the recursion, which
        // takes it again for each child. Invisible children are skipped along with everything
        // below them.
        ZuScopedAccess access(control->root ? control->root->lock : nullptr, R);
        for (ZuControl* child : control->children)
            if (child && child->GetFlag(ZuControlFlag::Visible) && !IsWindowCaption(control, child))
                children.Append(child);
    }
    for (ZuControl* child : children) WriteControlDocumentation(child, stream, windowImage, imagesFolder, table);
}

void ZuDocumentation::GenerateDocumentation(ZuControl* window, const ZuString& path) {
    if (!window) return;
    Table table;
    try {
        // Lives inside the try block, so on an error the temporary file is already removed when
        // the message appears.
        ReplacingFile file(path);
        ZuStream& out = file.Stream();

        // Pictures of earlier runs stay; this run overwrites only the ones it writes.
        const ZuString images = ZuPath::Join(ZuPath::ExtractDirectory(path), ZuString("images"));
        // A failure does not end the run here, since the folder matters only once a picture is
        // saved.
        try {
            ZuFileSystem::CreatePath(images);
        } catch (const ZuException&) {
        }

        // One capture serves all controls, so their pictures show the same moment. If it fails the
        // image is emptied, and the manual is written without control pictures.
        ZuBitmap image;
        if (ZuWindowSystem* ws = ZuGetWindowSystem())
            if (!ws->CaptureWindowImage(window, image)) image.Free();

        out.WriteLine(ZuString("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">"));
        out.WriteLine(ZuString("<?xml version=\"1.0\" encoding=\"utf-8\"?><html xmlns=\"http://www.w3.org/1999/xhtml\">"));
        out.WriteLine(ZuString("<head>"));
        out.WriteLine(ZuString("<meta charset=\"utf-8\">"));
        ZuString title("<title>");
        title.Append(ModuleName());
        title.AppendText("</title>");
        out.WriteLine(title);
        out.WriteLine(ZuString("<link rel=\"stylesheet\" href=\"styles.css\" type=\"text/css\" />"));
        out.WriteLine(ZuString("</head>"));
        out.WriteLine(ZuString("<body>"));

        AppendTextFile(ZuString("C:/GENDOC_INTRO.txt"), out);
        WriteControlDocumentation(window, out, image, images, table);
        // The listed sections come first, then the fragments numbered 1 to 9; gaps in the numbers
        // are fine because missing files are skipped.
        const ZuStringList& sections = ZuDocumentationFileList();
        for (int32_t i = 0; i < sections.Count(); ++i) AppendTextFile(sections[i], out);
        for (int32_t i = 1; i <= 9; ++i)
            AppendTextFile(ZuFormat(ZuString("C:/GENDOC_{0}.txt"), ZuString::FromInteger(i)), out);

        // The same condition under which WriteControlDocumentation fills the table; for an owned
        // window this chapter would be empty.
        if (!window->owner) {
            for (int32_t i = 0; i < 4; ++i) out.WriteLine(ZuString());
            out.WriteLine(ZuString("<br /><h1>Control specification</h1><br />"));
            out.WriteLine(ZuString());
            out.WriteLine(ZuTranslate(ZuString(
                "<p>Here we will discuss the general properties of all application controls. As a most important "
                "rule you should note, that you can always use any question mark button or F1 key with mouse cursor "
                "at a specified control to get detailed information about what it does and how to use it. If the F1 "
                "key does not work, it is possible that some other application is using it, so please try holding "
                "Ctrl, Alt, Shift or any combination.</p>")));
            // Written bucket by bucket, so the kinds are in alphabetical order only within a
            // bucket, not over the whole chapter.
            for (int32_t b = 0; b < Table::kBuckets; ++b)
                for (const Table::Entry& e : table.Bucket(b)) {
                    out.WriteLine(e.block);
                    out.WriteLine(ZuString());
                }
        }
        AppendTextFile(ZuString("C:/GENDOC_OUTRO.txt"), out);
        // Kept as the manuals have always ended: no closing html line.
        out.WriteLine(ZuString("</body>"));
        table.Clear();
        // Must follow the last write. If the rename fails, the exception is handled below like any
        // other error and the old manual remains.
        file.Commit();
    } catch (const ZuException& e) {
        table.Clear();
        ZuMessageDialogWindow::ShowError(e.Message(), window);
    }
}

// --- The screenshot -------------------------------------------------------------------------

void ZuDocumentation::SaveWindowScreenshot(ZuControl* window) {
    if (!window) return;
    ZuWindows* windows = ZuWindows::Get();
    // The arrow over every window while the picture is taken.
    if (windows) windows->SetCursorOverride(1);
    try {
        ZuBitmap image;
        ZuWindowSystem* ws = ZuGetWindowSystem();
        // A missing window system, a failed capture and an empty image all end in the same
        // message, before any file is created.
        if (!ws || !ws->CaptureWindowImage(window, image) || image.IsEmpty())
            ZuRaise(ZuException::GraphicsError, "The window could not be captured.");
        ZuString base = ModuleName();
        // Shortens the file name by removing this text wherever it occurs in the module's name.
        base.Replace(ZuString("Quillstone "), ZuString());
        base = CleanFileName(base);
        const ZuString folder = GetDocumentationFolder();
        ZuString path;
        // Two digits, padded with zero: if the files ending in 00 and 01 exist, the new one ends
        // in 02. When all hundred exist the loop runs out with the path ending in 99, and that
        // file is opened for writing.
        for (int32_t n = 0; n < 100; ++n) {
            ZuString name(base);
            name.Append(ZuString::FromInteger(n, 10, 2, u'0'));
            name.AppendText(".png");
            path = ZuPath::Join(folder, name);
            if (!ZuFileSystem::Exists(path)) break;
        }
        ZuStdFileStream file(path, kFileMode);
        image.SavePNG(file);
        file.Close();
    } catch (const ZuException& e) {
        ZuMessageDialogWindow::ShowError(e.Message(), window);
    }
    // Stands behind the catch block so that the override set above is taken back after an error as
    // well as after success.
    if (windows) windows->SetCursorOverride(-1);
}
