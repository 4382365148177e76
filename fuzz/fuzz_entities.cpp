// The entity readers on any JSON text: a reader either gives an entity or raises
// EntityMappingError; anything else that escapes is a finding. Text that is not JSON is skipped.

#include "fuzz_support.h"

#include <qor_core_support/date_time.h>
#include <qor_entities/entity_enums.h>
#include <qor_entities/item.h>
#include <qor_entities/item_contents.h>
#include <qor_entities/json.h>
#include <qor_entities/relation.h>
#include <qor_entities/template.h>
#include <qor_entities/transaction.h>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace {

/// Runs one reader and writes what it read back, the way a record goes to the service again.
template<typename Read>
void readAndWrite(Read read)
{
    try {
        const Json written = read();
        (void)written.dump();
    } catch (const EntityMappingError &) {
    }
}

void readEntities(const Json &record, std::size_t size)
{
    // The resource kind changes how a transaction reads its direction; the input's length picks
    // one, so every kind meets every shape over a run without reading each input four times.
    std::optional<ApiResources> resource;
    if (const std::size_t pick = size % (enumCount<ApiResources> + 1); pick > 0)
        resource = ApiResources(pick - 1);

    readAndWrite([&] { return Transaction::fromJson(record, resource).toJson(resource); });
    readAndWrite([&] { return Item::fromJson(record).toJson(); });
    readAndWrite([&] { return Item::fromCoreItemJson(record).toJson(); });
    readAndWrite([&] {
        return ItemContents::fromJson(record, DateTime::utc(2024, 5, 6, 12)).toJson();
    });
    readAndWrite([&] { return Relation::fromJson(record).toJson(); });
    readAndWrite([&] { return LocationRelation::fromJson(record).toJson(); });
    readAndWrite([&] { return Template::fromJson(record).toJson(); });
    // The tolerant readers never raise: whatever the value, they give an entity.
    (void)Transaction::fromDynamic(record, resource).toJson(resource);
    (void)ItemContents::fromDynamic(record, DateTime::utc(2024, 5, 6, 12)).toJson();
    (void)Template::fromDynamic(record).toJson();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz_support::silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const Json value = Json::parse(data, data + size, nullptr, false);
    if (value.is_discarded())
        return 0;
    readEntities(value, size);
    // Replies hold their records in lists.
    if (value.is_array()) {
        for (const Json &element : value)
            readEntities(element, size);
    }
    return 0;
}
