/*
 * Scans a null-ended list of port-group pointers for a group whose kind differs; the three public
 * predicates all wrap that scan.
 */
#include "qvrufr/vor3/tPortGroupDescriptor.h"

namespace nQVMERLR100 {

namespace {
bool anyKindOtherThan(const tPortGroupDescriptor* const* groups, uint32_t kind)
{
    // A null list and an empty one both end the loop at once and give false.
    for (; groups != nullptr && *groups != nullptr; ++groups) {
        if ((*groups)->kind != kind) return true;
    }
    return false;
}
} // namespace

bool hasPortGroupKindOtherThan1(const tPortGroupDescriptor* const* groups) { return anyKindOtherThan(groups, 1); }

bool hasPortGroupKindOtherThan0(const tPortGroupDescriptor* const* groups) { return anyKindOtherThan(groups, 0); }

bool allPortGroupsHaveKind(const tPortGroupDescriptor* const* groups, uint32_t kind)
{
    return !anyKindOtherThan(groups, kind);
}

} // namespace nQVMERLR100
