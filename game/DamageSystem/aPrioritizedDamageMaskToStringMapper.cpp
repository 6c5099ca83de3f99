#include "game/DamageSystem/aPrioritizedDamageMaskToStringMapper.h"

#include "engine/framework/WardlowCommon/kTextNumber.h"
#include "game/DamageSystem/aDamageTextLexer.h"

const kToken aPrioritizedDamageMaskToStringMapper::NO_STRING("NO STRING MATCHES MASK");
const char* const aPrioritizedDamageMaskToStringMapper::ALPHA_EXP = "[\\w|\\s]*";
const char* const aPrioritizedDamageMaskToStringMapper::COMMA_EXP = ",";
const char* const aPrioritizedDamageMaskToStringMapper::FLOAT_EXP = "-?[0-9]+(\\.[0-9]+)?f?";

namespace {
const char* const FORM_ERROR =
    "Failed to parse - each item must take the form \"[PRIORITY, ITEM, DAMAGE MASK 1, ... DAMAGE MASK N ]\"";

// Reads one element; false when it does not have the form.
bool readEntry(kLexer& lexer, aPrioritizedDamageMaskToStringMapper::tEntry& entry) {
  if (!lexer.checkToken(DAMAGE_LEX_NUMBER)) return false;
  entry.priority = kTextNumber::toFloat(lexer.getLastMatch().str());
  if (!lexer.checkToken(DAMAGE_LEX_COMMA) || !lexer.checkToken(DAMAGE_LEX_NAME)) return false;
  entry.item = kToken(lexer.getLastMatch().str());
  if (!lexer.checkToken(DAMAGE_LEX_COMMA)) return false;
  bool named = false;
  do {
    if (!lexer.checkToken(DAMAGE_LEX_NAME)) return false;
    // An empty name (a stray comma) is no damage type: it would otherwise spend a bit.
    if (lexer.getLastMatch().isEmpty()) continue;
    entry.mask += kToken(lexer.getLastMatch().str());
    named = true;
  } while (lexer.checkToken(DAMAGE_LEX_COMMA));
  // Without a damage type the entry would match every mask like the default.
  return named;
}
}  // namespace

bool aPrioritizedDamageMaskToStringMapper::initialise(const ktArray<kToken>& elements, const kToken& defaultItem,
                                                      kString& error) {
  kLexer lexer;
  prepareDamageTextLexer(lexer, ALPHA_EXP, COMMA_EXP, FLOAT_EXP);
  for (s32 i = 0; i < elements.getCount(); ++i) {
    lexer.loadString(kString(elements[i].str()));
    tEntry entry{0.0f, aDamageMask(), kToken()};
    if (!readEntry(lexer, entry)) {
      error = FORM_ERROR;
      return false;
    }
    if (entry.priority < 0.0f || entry.priority > 1.0f) {
      error = "Failure to parse because a priority is outside the 0 to 1 scale";
      return false;
    }
    s32 at = 0;
    while (at < m_entries.getCount() && m_entries[at].priority < entry.priority) ++at;
    if (at < m_entries.getCount() && m_entries[at].priority == entry.priority) {
      error = "Failure to parse due to a repeated priority";
      return false;
    }
    m_entries.insertAt(at, entry);
  }
  if (defaultItem != NO_STRING) {
    s32 at = 0;
    while (at < m_entries.getCount() && m_entries[at].priority < PRIORITY_DEFAULT) ++at;
    m_entries.insertAt(at, tEntry{PRIORITY_DEFAULT, aDamageMask(), defaultItem});
  }
  return true;
}

const kToken& aPrioritizedDamageMaskToStringMapper::getString(const aDamageMask& mask) const {
  const kToken* best = &NO_STRING;
  float bestPriority = PRIORITY_DEFAULT;
  const u32 bits = mask.toMask();
  for (s32 i = 0; i < m_entries.getCount(); ++i) {
    const tEntry& entry = m_entries[i];
    if ((entry.mask.toMask() & bits) != entry.mask.toMask() || bestPriority > entry.priority) continue;
    best = &entry.item;
    bestPriority = entry.priority;
  }
  return *best;
}
