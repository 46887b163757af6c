#pragma once

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

// An ordered text-to-text map (byte-wise key order, as strcmp), kept as a
// red-black tree. It carries request parameters, cookies, session values,
// form fields and XML attributes.
//
// Keys written through Set/SetMove are unique. ParseUrlEncoded adds every
// pair it reads without looking for an existing key, so parsed text may leave
// several entries with one key: Get then returns one of them, and iteration
// visits them next to each other in the order they were added. Remove erases
// every entry of a key, so a removed key is gone.
//
// Copying copies every entry; moving hands the tree over.
class LStringMap {
  struct Node;

 public:
  // One entry as seen by iteration; both texts are never null.
  struct Entry {
    const char* key;
    const char* value;
  };

  // In-order (ascending key) walk over the entries. The map must not be
  // changed while an iterator is in use.
  class Iterator {
   public:
    Entry operator*() const;
    Iterator& operator++();
    bool operator==(const Iterator& other) const { return node_ == other.node_; }
    bool operator!=(const Iterator& other) const { return node_ != other.node_; }

   private:
    friend class LStringMap;
    explicit Iterator(const Node* node) : node_(node) {}
    const Node* node_;
  };

  LStringMap() = default;
  LStringMap(const LStringMap& other);
  LStringMap(LStringMap&& other) noexcept;
  LStringMap& operator=(const LStringMap& other);
  LStringMap& operator=(LStringMap&& other) noexcept;
  ~LStringMap();

  // Replaces the value of an existing key, or adds the pair.
  void Set(const char* key, const char* value);
  // As Set, but takes the value's buffer; *value is left empty.
  void SetMove(const char* key, LStringLong* value);

  // The stored text ("" for an empty value), or def when the key is absent.
  const char* Get(const char* key, const char* def) const;
  // The value (first 259 bytes) read as a decimal number, saturated to the
  // i32 range; def when the key is absent or its value empty.
  i32 GetInt(const char* key, i32 def) const;
  // def when absent or empty; else true exactly when the value starts with "1".
  bool GetBool(const char* key, bool def) const;
  // Get(key, def) copied into a 260-byte buffer, cut to 259 bytes.
  void GetInto(const char* key, const char* def, char out[kLTextSize]) const;
  // out becomes a copy of the stored value, or of def when the key is absent.
  void GetString(const char* key, const char* def, LStringLong* out) const;
  bool Contains(const char* key) const;

  // Erases the key's entries, if any.
  void Remove(const char* key);
  // Frees every entry.
  void Clear();

  bool IsEmpty() const { return root_ == nullptr; }
  // The number of entries (walks the tree).
  u64 Count() const;

  // Adds the name=value pairs of URL-encoded text ("a=1&b=x+y"); existing
  // entries stay. Pairs with an empty name are skipped.
  void ParseUrlEncoded(const char* text);
  // Sets the pairs of URL-encoded text one by one, as Set does: a pair
  // replaces the value of an entry of its name, one of an earlier pair
  // among them, so the last pair of a name wins. A text of a million pairs
  // of one name costs what one long value costs: no entry for each pair.
  void SetUrlEncoded(const char* text);
  // Replaces out by the entries as URL-encoded text in key order.
  void SerializeUrlEncoded(LStringLong* out) const;

  Iterator begin() const;
  Iterator end() const { return Iterator(nullptr); }

  // Checks the tree's order, colour and link rules (for tests).
  [[nodiscard]] bool IsValidTreeForTesting() const;

 private:
  // Decodes each name=value pair of URL-encoded text with a name into the
  // two buffers and passes them to put.
  template <class Put>
  static void ForEachUrlEncodedPair(const char* text, Put put);
  Node* Find(const char* key) const;
  // Links a new node with the key and takes ownership of value.
  void Insert(const char* key, LStringLong* value);
  void Erase(Node* node);
  void Transplant(Node* node, Node* replacement);
  void RotateLeft(Node* node);
  void RotateRight(Node* node);
  void FixAfterInsert(Node* node);
  void FixAfterErase(Node* node, Node* parent);
  static void FreeTree(Node* node);
  static Node* CloneTree(const Node* node, Node* parent);

  Node* root_ = nullptr;
};
