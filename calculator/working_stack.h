#pragma once

#include <cstdint>

namespace calculator {

struct StackNode {
  std::int32_t value;
  StackNode* below;
};

// The calculator's one stack: operator codes while converting, values while
// evaluating. An empty stack has no head. Popped nodes wait in `spare` for
// the next push: for a short expression the allocator would otherwise cost
// more than all the arithmetic.
struct WorkingStack {
  StackNode* head = nullptr;
  StackNode* spare = nullptr;
};

extern WorkingStack workingStack;

void push(std::int32_t value);

// Removes and returns the top value; 0 on an empty stack, which callers
// avoid by asking isEmpty first.
std::int32_t pop();

// The top value, or 41 (the code of ")") on an empty stack.
std::int32_t peek();

// 1 when the stack is empty, else 0.
int isEmpty();

// Empties the stack.
void clearStack();

// 1 when c is one of the digits "0" to "9", else 0.
inline int isDigitChar(char c) {
  return c >= '0' && c <= '9' ? 1 : 0;
}

}  // namespace calculator
