#include "engine/core/Foundation/kCommandLine.h"

#include "engine/core/MemorySystem/kMemorySystem.h"

kCommandLine kCommandLine::s_mainCommandLine;

kCommandLine::kCommandLine() : m_args(), m_argv(nullptr), m_argc(0) {}

kCommandLine::~kCommandLine() { release(); }

void kCommandLine::release() {
  if (m_argv) kMemorySystem::free(m_argv);
  m_argv = nullptr;
  m_argc = 0;
  m_args.clear();
}

void kCommandLine::setMainArgs(const ktArray<kString>& args) {
  if (&args == &m_args) {
    // Handed our own list: copy it before it is released.
    const ktArray<kString> copy(args);
    setMainArgs(copy);
    return;
  }
  release();
  for (s32 i = 0; i < args.getCount(); ++i) {
    if (!m_args.add(args[i])) break;
  }

  const s32 count = m_args.getCount();
  if (count < 1) return;
  const char** table = static_cast<const char**>(kMemorySystem::malloc(
      static_cast<u32>(count) * static_cast<u32>(sizeof(const char*)), 64, kMemorySystem::whatHeap(this)));
  if (!table) {
    // Without the table the arguments cannot be handed out consistently: keep none.
    m_args.clear();
    return;
  }
  for (s32 i = 0; i < count; ++i) table[i] = m_args[i].str();
  m_argv = table;
  m_argc = count;
}
