#include "../IoTestSupport.h"

#include "core/ZuException.h"
#include "io/xml/ZuXMLItem.h"

#include <string>
#include <vector>

using namespace ZuIoTest;

namespace {

std::vector<std::string> ChildNames(const ZuXMLItem& item) {
    std::vector<std::string> names;
    for (const ZuXMLItem* c : item.GetChildren()) names.push_back(Utf8(c->Name()));
    return names;
}

struct Host {
    int32_t calls = 0;
};

// A list record: keeps "Tag"; a "Fail" attribute makes reading raise.
struct ListRecord {
    static int32_t alive;
    ListRecord() { ++alive; }
    ~ListRecord() { --alive; }
    void Store(const ZuStorageContext& c, Host* host) {
        if (host) ++host->calls;
        if (c.storing) {
            c.item->SetAttribute("Tag", tag);
        } else {
            if (c.item->HasAttribute("Fail")) ZuRaiseFixed(0, "bad record");
            tag = c.item->GetAttributeOrEmpty("Tag");
        }
    }
    ZuString tag;
};
int32_t ListRecord::alive = 0;

using RecordList = ZuOwnedList<ListRecord>;

void Add(RecordList& list, const char* tag) {
    ListRecord* r = new ListRecord();
    r->tag = tag;
    list.Append(r);
}

std::vector<std::string> Tags(const RecordList& list) {
    std::vector<std::string> tags;
    for (int32_t i = 0; i < list.Count(); ++i) tags.push_back(Utf8(list[i]->tag));
    return tags;
}

// An array record: "Enabled" as its mapping keeps it, plus one other setting.
struct ArrayRecord {
    bool IsEnabled() const noexcept { return enabled != 0; }
    void Disable() noexcept { enabled = 0; }
    void Store(const ZuStorageContext& c) {
        ++stores;
        if (c.storing) {
            c.item->SetAttributeInt("Enabled", 1);
            c.item->SetAttributeInt("Channel", channel);
        } else {
            enabled = static_cast<uint8_t>(c.item->HasAttribute("Enabled") &&
                                           c.item->GetAttributeOrEmpty("Enabled").ToInteger() != 0);
            channel = static_cast<int32_t>(c.item->GetAttribute("Channel", "0").ToInteger());
        }
    }
    uint8_t enabled = 0;
    int32_t channel = 0;
    int32_t stores = 0;
};

} // namespace

TEST(StoredRecords, ListStoringAppendsOneElementPerRecordAfterTheChildren) {
    ZuXMLItem item("MultiParameter");
    new ZuXMLItem("Other", &item);
    RecordList list;
    Add(list, "a");
    Add(list, "b");
    Add(list, "c");
    Host host;
    ZuStorageContext{true, &item}.StoreRecordList(list, "Parameter", true, &host);
    EXPECT_EQ(ChildNames(item), (std::vector<std::string>{"Other", "Parameter", "Parameter", "Parameter"}));
    EXPECT_EQ(Utf8(item.GetChild(3)->GetAttributeOrEmpty("Tag")), "c");
    EXPECT_EQ(host.calls, 3);
    EXPECT_EQ(list.Count(), 3); // the clear flag only counts when loading

    ZuXMLItem empty("MultiParameter");
    RecordList none;
    ZuStorageContext{true, &empty}.StoreRecordList(none, "Parameter", false);
    EXPECT_EQ(empty.GetChildCount(), 0);
}

TEST(StoredRecords, ListLoadingAppendsOrReplacesAndIgnoresCase) {
    ZuXMLItem item("MultiParameter");
    (new ZuXMLItem("Parameter", &item))->SetAttribute("Tag", "x");
    new ZuXMLItem("Other", &item);
    (new ZuXMLItem("PARAMETER", &item))->SetAttribute("Tag", "y");

    struct Case {
        bool clear;
        std::vector<std::string> expected;
    };
    for (const Case& c : {Case{false, {"held", "x", "y"}}, Case{true, {"x", "y"}}}) {
        RecordList list;
        Add(list, "held");
        ZuStorageContext{false, &item}.StoreRecordList(list, "parameter", c.clear);
        EXPECT_EQ(Tags(list), c.expected) << "clear " << c.clear;
    }

    ZuXMLItem bare("MultiParameter");
    for (bool clear : {false, true}) {
        RecordList list;
        Add(list, "held");
        ZuStorageContext{false, &bare}.StoreRecordList(list, "Parameter", clear);
        EXPECT_EQ(list.Count(), clear ? 0 : 1);
    }
    EXPECT_EQ(ListRecord::alive, 0);
}

TEST(StoredRecords, ListRecordThatFailsIsNotAddedAndLeaksNothing) {
    ZuXMLItem item("MultiParameter");
    (new ZuXMLItem("Parameter", &item))->SetAttribute("Tag", "ok");
    (new ZuXMLItem("Parameter", &item))->SetAttribute("Fail", "1");
    (new ZuXMLItem("Parameter", &item))->SetAttribute("Tag", "never");
    {
        RecordList list;
        const ZuStorageContext loading{false, &item};
        EXPECT_THROW(loading.StoreRecordList(list, "Parameter", false), ZuException);
        EXPECT_EQ(Tags(list), (std::vector<std::string>{"ok"}));
    }
    EXPECT_EQ(ListRecord::alive, 0);
}

TEST(StoredRecords, ArrayStoringReplacesEnabledAndRemovesTheRest) {
    ZuXMLItem item("Controllers");
    for (const char* name : {"Controller5", "Controller7", "controller31", "Controller32", "Other"})
        (new ZuXMLItem(name, &item))->SetAttributeInt("Channel", 9);
    ArrayRecord records[32];
    records[0].enabled = 1;
    records[5].enabled = 1;
    records[5].channel = 3;
    ZuStorageContext{true, &item}.StoreRecordArray(records, "Controller", 0);

    EXPECT_EQ(ChildNames(item), (std::vector<std::string>{"Controller32", "Other", "Controller0", "Controller5"}));
    // The older "Controller5" is gone, so loading reads the new one.
    ArrayRecord loaded[32];
    ZuStorageContext{false, &item}.StoreRecordArray(loaded, "Controller", 0);
    EXPECT_EQ(loaded[5].channel, 3);
    for (int32_t i = 0; i < 32; ++i) EXPECT_EQ(loaded[i].IsEnabled(), i == 0 || i == 5) << i;
}

TEST(StoredRecords, ArrayNamesCarryNoPaddingAndFollowTheFirstNumber) {
    ArrayRecord records[32];
    records[10].enabled = 1;
    records[31].enabled = 1;
    ZuXMLItem item("Controllers");
    ZuStorageContext{true, &item}.StoreRecordArray(records, "Controller", 0);
    EXPECT_EQ(ChildNames(item), (std::vector<std::string>{"Controller10", "Controller31"}));

    ZuXMLItem shifted("Notes");
    ZuStorageContext{true, &shifted}.StoreRecordArray(records, "Note", 1);
    EXPECT_EQ(ChildNames(shifted), (std::vector<std::string>{"Note11", "Note32"}));
}

TEST(StoredRecords, ArrayLoadingDisablesMissingRecordsAndKeepsTheirSettings) {
    ZuXMLItem item("Controllers");
    (new ZuXMLItem("CONTROLLER2", &item))->SetAttributeInt("Enabled", 1);
    (new ZuXMLItem("Controller3", &item))->SetAttributeInt("Channel", 4); // present, not enabled
    ArrayRecord records[32];
    for (ArrayRecord& r : records) {
        r.enabled = 1;
        r.channel = 7;
    }
    ZuStorageContext{false, &item}.StoreRecordArray(records, "Controller", 0);
    for (int32_t i = 0; i < 32; ++i) {
        EXPECT_EQ(records[i].IsEnabled(), i == 2) << i;
        EXPECT_EQ(records[i].stores, i == 2 || i == 3 ? 1 : 0) << i;
        EXPECT_EQ(records[i].channel, i == 2 ? 0 : i == 3 ? 4 : 7) << i;
    }
}
