// The editor's save keeps the stamps other nodes made while it was open.
#include "editor/usage_merge.h"

#include <gtest/gtest.h>

namespace vestrel {
namespace {

DoorRecord door(Text name, Text user, Integer used, Text date = "12-01", Text time = "10:00") {
  DoorRecord d;
  d.name = std::move(name);
  d.last_user = std::move(user);
  d.times_used = used;
  d.graphics = "A  ";
  d.date = std::move(date);
  d.time = std::move(time);
  return d;
}

DoorList list_of(std::initializer_list<DoorRecord> doors) {
  DoorList list;
  for (const DoorRecord& d : doors) list.door(++list.count) = d;
  return list;
}

TEST(UsageMerge, UntouchedDoorTakesTheStampMadeMeanwhile) {
  DoorList loaded = list_of({door("Chess", "Ann", 4), door("Trade Wars", "Bob", 9)});
  DoorList edited = loaded;
  edited.door(2).name = "Trade Wars 2002";  // a name change is no usage change
  DoorList on_disk = list_of({door("Chess", "Cy", 5, "12-12", "18:30"), door("Trade Wars", "Dee", 10)});

  DoorList saved = merge_usage(edited, loaded, on_disk);

  EXPECT_EQ(saved.door(1), on_disk.door(1));
  EXPECT_EQ(saved.door(2).name, "Trade Wars 2002");
  EXPECT_EQ(saved.door(2).last_user, "Dee");
  EXPECT_EQ(saved.door(2).times_used, 10);
}

TEST(UsageMerge, TheSysopsOwnChangesWin) {
  struct Case {
    const char* what;
    void (*edit)(DoorRecord&);
  };
  const Case cases[] = {
      {"taken off line", [](DoorRecord& d) { d.last_user = "** OFF LINE **"; }},
      {"times used reset", [](DoorRecord& d) { d.times_used = 0; }},
      {"date typed", [](DoorRecord& d) { d.date = "01-01"; }},
      {"time typed", [](DoorRecord& d) { d.time = "00:00"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DoorList loaded = list_of({door("Chess", "Ann", 4)});
    DoorList edited = loaded;
    c.edit(edited.door(1));
    DoorList on_disk = list_of({door("Chess", "Cy", 5, "12-12", "18:30")});
    EXPECT_EQ(merge_usage(edited, loaded, on_disk).door(1), edited.door(1));
  }
}

TEST(UsageMerge, ADoorNoLongerAtItsPlaceIsLeftAsEdited) {
  DoorList loaded = list_of({door("Chess", "Ann", 4), door("Golf", "Bob", 2)});
  DoorList edited = loaded;
  edited.door(3) = door("NEW DOOR", "NoBody", 0, "00-00", "00:00");
  edited.count = 3;
  // Someone replaced the list: door 1 is another door now, door 2 is gone.
  DoorList on_disk = list_of({door("Poker", "Cy", 50)});

  DoorList saved = merge_usage(edited, loaded, on_disk);

  EXPECT_EQ(saved.count, 3);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(saved.door(i), edited.door(i)) << "door " << i;
}

}  // namespace
}  // namespace vestrel
