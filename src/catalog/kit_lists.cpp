// kit_lists.cpp — the filter texts of the sash hardware dialog's lists.
#include "catalog/kit_lists.h"

#include "catalog/filter_expression.h"

#include "catalog/lookups.h"
#include "common/format.h"

namespace qx {

namespace {

// Component groups of FrnComp: 10/11 kits, 12 universal kits, 20-22 hinges, 30-34 handles, 40-44
// locks (43 and 44 go with the door handle sets of 33 and 34), 45 cylinders, 46 latches, 50 door
// closers.
QString handleGroups(bool door) {
    // The door list admits handle groups 31, 33 and 34 besides 32, and the window list admits 30
    // and 32, so group 32 is in both. The parentheses keep these "or" alternatives together inside
    // the "and" that groupsList puts around them.
    return door ? FormatDot("(Group=%d or Group=%d or Group=%d or Group=%d)", 31, 33, 34, 32)
                : FormatDot("(Group=%d or Group=%d)", 30, 32);
}

// This mirrors handleGroups: doors get lock groups 41, 43, 44 and 42, and windows get 40 and 42.
// The parentheses keep the alternatives together inside the surrounding "and".
QString lockGroups(bool door) {
    return door ? FormatDot("(Group=%d or Group=%d or Group=%d or Group=%d)", 41, 43, 44, 42)
                : FormatDot("(Group=%d or Group=%d)", 40, 42);
}

// The material part of a list: kits of the order's material and those made for every material; an
// unknown material (0) narrows nothing, so that an order whose material is not known still gets kits.
QString materialPart(const TKitListContext& c) {
    // The text starts with " and " so that it appends directly to a finished list text. Material 7
    // gives " and (Material=7 or Material=0)", and Material 0 appends nothing.
    return c.Material == 0 ? QString() : FormatDot(" and (Material=%d or Material=%d)", c.Material, 0);
}

// Selects kits of the system's own group, of its family or of common group 0, in one component
// group and in use. For example, SystemGroup 312, SystemFamily 300 and group 45 give
// "(CommonGrp=312 or CommonGrp=300 or CommonGrp=0) and Group=45 and Use=1", followed by the
// material part.
QString oneGroupList(const TKitListContext& c, int32_t group) {
    return FormatDot("(CommonGrp=%d or CommonGrp=%d or CommonGrp=%d) and Group=%d and Use=%d", c.SystemGroup,
                     c.SystemFamily, 0, group, 1) +
           materialPart(c);
}

QString groupsList(const TKitListContext& c, const QString& groups) {
    return FormatDot("(CommonGrp=%d or CommonGrp=%d or CommonGrp=%d) and %s and Use=%d", c.SystemGroup, c.SystemFamily,
                     0, groups, 1) +
           materialPart(c);
}

// A handle of group 33 admits lock groups 41, 43 and 42, and one of group 34 admits 41, 44 and 42.
// Any other handle group, 0 included, falls back to the door or window lock groups of lockGroups.
QString lockList(const TKitListContext& c, int32_t handleGroup) {
    if (handleGroup == 33 || handleGroup == 34)
        return FormatDot(
                   "(CommonGrp=%d or CommonGrp=%d or CommonGrp=%d) and (Group=%d or Group=%d or Group=%d) and Use=%d",
                   c.SystemGroup, c.SystemFamily, 0, 41, handleGroup == 33 ? 43 : 44, 42, 1) +
               materialPart(c);
    return groupsList(c, lockGroups(c.Door));
}

}  // namespace

void TKitListContext::SetSystem(const QString& system, bool silent) {
    SystemGroup = GetSystemGroup(system, silent);
    // The family is derived from the group just found, so a silent miss leaves both the group and
    // the family at 0.
    SystemFamily = qx::SystemFamily(SystemGroup);
}

int32_t SystemFamily(int32_t systemGroup) {
    // Integer division drops the last two digits: 312 / 100 * 100 gives 300.
    return systemGroup / 100 * 100;
}

std::array<int32_t, 3> KitSubgroups(uint8_t flugelMode, bool rightSash) {
    switch (flugelMode) {
        case 0:  // two sashes, the left one active
            // An active sash repeats its one subgroup in all three slots, so all three SubGroup
            // alternatives of the kit list name it.
            return rightSash ? std::array<int32_t, 3>{22, 23, 24} : std::array<int32_t, 3>{11, 11, 11};
        case 1:  // two sashes, the right one active
            return rightSash ? std::array<int32_t, 3>{21, 21, 21} : std::array<int32_t, 3>{12, 13, 14};
        default:
            // Any other mode, such as a single sash, gives 0 in every slot.
            return {0, 0, 0};
    }
}

QString HardwareSystemListFilter() {
    return FormatDot("Group=%d and Use=%d", 1, 1);
}

QString KeeperSystemListFilter(const QString& system) {
    bool numeric = false;
    // The text is trimmed before conversion, so surrounding blanks do not make the code
    // non-numeric: " 1234 " gives 1234 and the filter "FurnSysID='1200'".
    const int32_t code = system.trimmed().toInt(&numeric);
    if (!numeric) return {};
    // The family code is written inside single quotes, as a text literal, not as a number.
    return FormatDot("FurnSysID='%d'", code / 100 * 100);
}

QString ColorListFilter(const QString& system) {
    // FilterText doubles any quote inside the system name, so the name stays one literal in the
    // filter.
    return FormatDot("System=%s", FilterText(system));
}

QString OrderHandleListFilter(const QString& system) {
    // This call is not silent, so a system missing from SysList raises here instead of yielding
    // group 0.
    const int32_t group = GetSystemGroup(system, false);
    return FormatDot("(Group=%d or Group=%d or Group=%d) and Use=%d and (CommonGrp=%d or CommonGrp=%d or CommonGrp=%d)",
                     30, 31, 32, 1, group, group / 100 * 100, 0);
}

QString KitListFilter(TKitCategory category, const TKitListContext& c, int32_t handleGroup) {
    switch (category) {
        case kcKit:
            // Doors use kit group 11 and windows use 10, and universal group 12 is offered to
            // both; the three subgroups come from KitSubgroups.
            return FormatDot(
                       "(CommonGrp=%d or CommonGrp=%d or CommonGrp=%d) and (Group=%d or Group=%d) and (SubGroup=%d or "
                       "SubGroup=%d or SubGroup=%d) and Use=%d",
                       c.SystemGroup, c.SystemFamily, 0, c.Door ? 11 : 10, 12, c.KitSubgroups[0], c.KitSubgroups[1],
                       c.KitSubgroups[2], 1) +
                   materialPart(c);
        case kcHinge:
            return FormatDot("(CommonGrp=%d or CommonGrp=%d or CommonGrp=%d) and (Group=%d or Group=%d) and Use=%d",
                             c.SystemGroup, c.SystemFamily, 0, c.Door ? 21 : 20, 22, 1) +
                   materialPart(c);
        case kcHandle:
            return groupsList(c, handleGroups(c.Door));
        case kcLock:
            return lockList(c, handleGroup);
        case kcCylinder:
            return oneGroupList(c, 45);
        case kcDrive:
            return oneGroupList(c, 50);
        case kcLatch:
            // Unlike the other categories, the latch list is not narrowed by material.
            return FormatDot("(CommonGrp=%d or CommonGrp=%d or CommonGrp=%d) and Group=%d and Use=%d", c.SystemGroup,
                             c.SystemFamily, 0, 46, 1);
    }
    // Only a category value outside the seven enumerators reaches this line, and it gets an empty
    // text.
    return {};
}

}  // namespace qx
