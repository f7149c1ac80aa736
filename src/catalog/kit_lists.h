// kit_lists.h — which hardware systems, keeper systems, colours and kits the sash hardware dialog
// offers for a sash: the filter texts of its lists, written as the system writes them.
#pragma once
#include <QString>
#include <array>
#include <cstdint>

namespace qx {

// The seven component categories of a sash's kit choice. The digit is also the category of a
// property line ("%d=%s") and the kit slot that the kit resolution matches properties with.
enum TKitCategory : int {
    kcKit = 0,
    kcHandle = 1,
    kcHinge = 2,
    kcLock = 3,
    kcCylinder = 4,
    kcDrive = 5,  // door closer
    kcLatch = 6,
};
inline constexpr int kKitCategoryCount = 7;

// What the kit lists are narrowed by.
struct TKitListContext {
    int32_t SystemGroup = 0;   // CommonGrp of the chosen hardware system
    int32_t SystemFamily = 0;  // SystemGroup div 100 × 100
    int32_t Material = 0;      // the order's material; 0 (unknown) does not narrow the lists
    bool Door = false;         // a door (product type other than 0), else a window
    std::array<int32_t, 3> KitSubgroups{};

    // SystemGroup and SystemFamily of a hardware system (GetSystemGroup: a system that SysList
    // lacks raises unless silent, and then counts as group 0).
    void SetSystem(const QString& system, bool silent);
};

// The family of a system group: the group rounded down to hundreds.
int32_t SystemFamily(int32_t systemGroup);

// The kit subgroups of the main kit list for a sash: 0 for a single sash; for two sashes the
// active sash's own subgroup (11 left, 21 right) and the passive sash's three (22-24 right of an
// active left, 12-14 left of an active right).
std::array<int32_t, 3> KitSubgroups(uint8_t flugelMode, bool rightSash);

// The hardware systems: "Group=1 and Use=1".
QString HardwareSystemListFilter();
// The keeper systems of a hardware system's family ("FurnSysID='%d'" with the system's code read
// as a number and rounded down to hundreds); empty, unfiltered, while no system is chosen or its
// code is not a number.
QString KeeperSystemListFilter(const QString& system);
// The cover cap colours of a hardware system: "System='%s'".
QString ColorListFilter(const QString& system);
// The window handles an order may take as its default with a hardware system: groups 30 to 32 in
// use, of the system's CommonGrp g, of g's hundred or common (0). A system the catalog lacks raises
// "В БД отсутствуют данные для системы [%s]!".
QString OrderHandleListFilter(const QString& system);
// The kits of a component category in the context. The lock list also follows the group of the
// chosen handle (0 without one): door handle sets of group 33 and 34 admit their own lock groups.
QString KitListFilter(TKitCategory category, const TKitListContext& context, int32_t handleGroup = 0);

}  // namespace qx
