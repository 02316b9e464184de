#pragma once
// The common base of every exception the program raises: it carries only its
// message text, which callers show to the user as it stands.
#include <exception>
#include <string>

class Exception : public std::exception {
public:
  explicit Exception(std::string message) : FMessage(std::move(message)) {}
  const std::string &Message() const noexcept { return FMessage; }
  const char *what() const noexcept override { return FMessage.c_str(); }

private:
  std::string FMessage;
};

// Declares an exception class with a fixed default message.
#define CYCLARA_EXCEPTION(Name, Base, DefaultText)                                                 \
  class Name : public Base {                                                                       \
  public:                                                                                          \
    Name() : Base(DefaultText) {}                                                                  \
    explicit Name(std::string message) : Base(std::move(message)) {}                               \
  }

// An allocation that could not be satisfied.
CYCLARA_EXCEPTION(EOutOfMemory, Exception, "Out of memory");
