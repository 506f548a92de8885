#pragma once

#include "core/ZuString.h"

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

class ZuBitmap;
class ZuCaptionButton;
class ZuControl;
class ZuStream;

// The maintenance feature behind the caption's Help button with Ctrl, Alt and Shift held:
// an HTML manual of a window (one block per control with its picture and help text, a chapter
// describing each kind of control once, and text fragments around them), and a screenshot of
// the window. The help records of the controls are its only source of text.
//
// "C:/" names (the fragments "C:/GENDOC_*.txt" and the screenshots) stand for the folder
// "Documentation" in the data folder of the GUI object's module.
class ZuDocumentation {
public:
    // The kinds of control met in one run: kind name -> the HTML block describing it, in 32
    // buckets by the name's hash, each sorted by name without regard to case; a name is kept
    // once. It also knows the picture files the run has written.
    class Table {
    public:
        static constexpr int32_t kBuckets = 32;
        struct Entry {
            ZuString name;
            ZuString block;
        };

        // False, and nothing stored, when the name is there already.
        bool Add(const ZuString& name, const ZuString& block);
        bool Contains(const ZuString& name) const;
        int32_t Count() const noexcept { return count_; }
        const std::vector<Entry>& Bucket(int32_t index) const { return buckets_[index & (kBuckets - 1)]; }
        static int32_t BucketOf(const ZuString& name) noexcept;
        void Clear();

        // Whether the run already wrote a picture at that path; Claim records one.
        bool IsClaimed(const ZuString& path) const { return claimed_.count(path) != 0; }
        void Claim(const ZuString& path) { claimed_.insert(path); }

    private:
        struct Less {
            bool operator()(const ZuString& a, const ZuString& b) const { return ZuString::Compare(a, b) < 0; }
        };
        std::vector<Entry> buckets_[kBuckets];
        int32_t count_ = 0;
        std::set<ZuString, Less> claimed_;
    };

    // What the manual's file is chosen with: a save dialog "generatedocumentation" for one
    // type "HTM files" (htm), starting in folder.
    struct FileRequest {
        ZuControl* owner = nullptr;
        ZuString windowName;
        ZuString title;
        ZuString typeDescription;
        ZuString extension;
        ZuString fileName;
        uint32_t options = 0;
        ZuString folder;
    };
    // True with the chosen path when the user confirmed.
    using FileChooser = std::function<bool(const FileRequest& request, ZuString& path)>;
    // Replaces the chooser; an empty one brings back the built-in file dialog.
    static void SetFileChooser(FileChooser chooser);
    static FileRequest MakeFileRequest(ZuControl* window);

    // The folder "C:/" names stand for (made when missing); raises without a module.
    static ZuString GetDocumentationFolder();
    // A "C:/" name in that folder; any other path as it is.
    static ZuString ResolvePath(const ZuString& path);

    // The left click with Ctrl+Alt+Shift: the file is asked for, then the manual written.
    static void OnHelpButton(ZuControl* window);
    // Writes the manual of the window to path (through a temporary file renamed at the end)
    // and its pictures into "images" beside it; an error is shown, never thrown.
    static void GenerateDocumentation(ZuControl* window, const ZuString& path);
    static void WriteControlDocumentation(ZuControl* control, ZuStream& stream, const ZuBitmap& windowImage,
                                          const ZuString& imagesFolder, Table& table);
    // The control's part of the window image as a PNG in folder; its file name, or empty
    // when there is no image or the control shows no part of it.
    static ZuString SaveControlImage(ZuControl* control, const ZuBitmap& windowImage, const ZuString& folder,
                                     Table* run = nullptr);
    // The caption button's content drawn with the window's style; its file name.
    static ZuString SaveCaptionButtonImage(ZuControl* control, ZuCaptionButton* button, const ZuString& folder,
                                           Table* run = nullptr);
    // Copies the file (when it exists) into the stream.
    static void AppendTextFile(const ZuString& path, ZuStream& stream);
    static void ConvertHelpTagsToHtml(ZuString& text);
    // The window as "<module name>NN.png" in the documentation folder (00 to 99; 99 is
    // overwritten once all exist); an error is shown.
    static void SaveWindowScreenshot(ZuControl* window);

    // The base of a picture's file name: a path name without "/" and U+0000.
    static ZuString CleanFileName(const ZuString& name);
};
