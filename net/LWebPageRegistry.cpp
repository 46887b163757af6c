/*
 * Keeps page handlers in three linked lists behind one mutex and answers look-ups by name.
 * Registering puts a node at the head of its list, so a search from the head meets the newest
 * entry first. LWebFindPage tries exact names before it tries prefix and suffix patterns, and
 * hands back the handler itself rather than the node. The nodes belong to the registry, while the
 * name texts stay with whoever registered them.
 */
#include "net/LWebPageRegistry.h"

#include <cstring>
#include <mutex>

namespace {

struct PageNode {
  PageNode* pNext = nullptr;
  const char* szName = nullptr;
  LWebPageHandler handler = nullptr;
};

struct FamilyNode {
  FamilyNode* pNext = nullptr;
  const char* szPrefix = nullptr;
  const char* szSuffix = nullptr;
  LWebPageHandler handler = nullptr;
};

struct PageRegistry {
  std::mutex lock;  // registration only; look-ups run after registration ended
  PageNode* pNormal = nullptr;
  PageNode* pRawPost = nullptr;
  FamilyNode* pFamilies = nullptr;
};

// Created on first use and never freed: handlers may be looked up until the
// last connection thread ends.
PageRegistry& Registry() {
  static PageRegistry* pRegistry = new PageRegistry;
  return *pRegistry;
}

// ppHead must point at a list head inside Registry(), because the lock taken here guards those
// heads alone. The old head is read under the lock, so two registrations at once cannot lose a
// node.
void Push(PageNode** ppHead, const char* szName, LWebPageHandler handler) {
  PageRegistry& registry = Registry();
  std::lock_guard hold(registry.lock);
  *ppHead = new PageNode{*ppHead, szName, handler};
}

LWebPageHandler Find(PageNode* pHead, const char* szName) {
  for (const PageNode* pNode = pHead; pNode != nullptr; pNode = pNode->pNext) {
    if (std::strcmp(pNode->szName, szName) == 0) return pNode->handler;
  }
  return nullptr;
}

LWebPageHandler FindFamily(const FamilyNode* pHead, const char* szName) {
  const size_t nameLength = std::strlen(szName);
  for (const FamilyNode* pNode = pHead; pNode != nullptr; pNode = pNode->pNext) {
    const size_t prefixLength = std::strlen(pNode->szPrefix);
    const size_t suffixLength = std::strlen(pNode->szSuffix);
    // The middle must hold at least one character, which also keeps prefix and suffix from
    // overlapping. For "item12image.bmp" the prefix takes 4 and the suffix 9 of 15 characters,
    // leaving "12"; "itemimage.bmp" has 13 and is passed over.
    if (nameLength <= prefixLength + suffixLength) continue;
    if (std::strncmp(szName, pNode->szPrefix, prefixLength) != 0) continue;
    if (std::strcmp(szName + nameLength - suffixLength, pNode->szSuffix) != 0) continue;
    const char* szMiddleEnd = szName + nameLength - suffixLength;
    const char* szSlash = std::strchr(szName + prefixLength, '/');
    // A slash counts against the name only inside the middle part; one that belongs to the suffix
    // is allowed.
    if (szSlash != nullptr && szSlash < szMiddleEnd) continue;
    return pNode->handler;
  }
  return nullptr;
}

// The caller holds the registry's lock. The head moves on before its node is deleted, and the list
// ends up empty and usable again.
void FreeList(PageNode** ppHead) {
  while (*ppHead != nullptr) {
    PageNode* pNode = *ppHead;
    *ppHead = pNode->pNext;
    delete pNode;
  }
}

}  // namespace

void LWebRegisterPage(const char* szName, LWebPageHandler handler) {
  Push(&Registry().pNormal, szName, handler);
}

void LWebRegisterRawPostPage(const char* szName, LWebPageHandler handler) {
  Push(&Registry().pRawPost, szName, handler);
}

void LWebRegisterPageFamily(const char* szPrefix, const char* szSuffix, LWebPageHandler handler) {
  PageRegistry& registry = Registry();
  std::lock_guard hold(registry.lock);
  registry.pFamilies = new FamilyNode{registry.pFamilies, szPrefix, szSuffix, handler};
}

LWebPageHandler LWebFindPage(const char* szName, bool bPost, bool* pRaw) {
  PageRegistry& registry = Registry();
  std::lock_guard hold(registry.lock);
  *pRaw = false;
  if (bPost) {
    if (LWebPageHandler handler = Find(registry.pRawPost, szName)) {
      *pRaw = true;
      return handler;
    }
  }
  // Reached by ordinary requests and by a POST without a raw entry. A GET for a name that is
  // registered only as raw POST ends here with null, unless a family matches.
  if (LWebPageHandler handler = Find(registry.pNormal, szName)) return handler;
  return FindFamily(registry.pFamilies, szName);
}

void LWebClearPagesForTesting() {
  PageRegistry& registry = Registry();
  std::lock_guard hold(registry.lock);
  FreeList(&registry.pNormal);
  FreeList(&registry.pRawPost);
  while (registry.pFamilies != nullptr) {
    FamilyNode* pNode = registry.pFamilies;
    registry.pFamilies = pNode->pNext;
    delete pNode;
  }
}
