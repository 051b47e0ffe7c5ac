#pragma once

#include <cstdint>

namespace calculator {

// A node of the stack: its value and the node below it. `above` is the node
// that was pushed on it last: a node, once made, stays in the chain for the
// next push at its height, so for a short expression the allocator, which
// would otherwise cost more than all the arithmetic, is never called again.
struct StackNode {
  std::int32_t value;
  StackNode* below;
  StackNode* above;
};

// The calculator's one stack: operator codes while converting, values while
// evaluating. An empty stack has no head. `bottom` is the first node ever
// made, where a push on an empty stack goes.
struct WorkingStack {
  StackNode* head = nullptr;
  StackNode* bottom = nullptr;
};

extern WorkingStack workingStack;

// Makes a node at the height above `head` (nullptr: the bottom).
StackNode* makeNode(StackNode* head);

// push and pop on a head held in a local while a stage walks its slots and
// stored back once at the end: every byte the stage stores into a table
// could alias the program-wide head, which would then be reloaded after each.
inline void pushOnto(StackNode*& head, std::int32_t value) {
  StackNode* node = head != nullptr ? head->above : workingStack.bottom;
  if (node == nullptr) {
    node = makeNode(head);
  }
  node->value = value;  // its `below` is `head` already: the chain never changes
  head = node;
}

// Removes and returns the top value; 0 on an empty stack, which callers
// avoid by asking isEmpty first.
inline std::int32_t popFrom(StackNode*& head) {
  StackNode* top = head;
  if (top == nullptr) {
    return 0;
  }
  head = top->below;
  return top->value;
}

inline void push(std::int32_t value) {
  pushOnto(workingStack.head, value);
}

inline std::int32_t pop() {
  return popFrom(workingStack.head);
}

// The top value, or 41 (the code of ")") on an empty stack.
inline std::int32_t peek() {
  return workingStack.head == nullptr ? ')' : workingStack.head->value;
}

// 1 when the stack is empty, else 0.
inline int isEmpty() {
  return workingStack.head == nullptr ? 1 : 0;
}

// Empties the stack; its nodes stay for the pushes to come.
inline void clearStack() {
  workingStack.head = nullptr;
}

// 1 when c is one of the digits "0" to "9", else 0.
inline int isDigitChar(char c) {
  return c >= '0' && c <= '9' ? 1 : 0;
}

}  // namespace calculator
