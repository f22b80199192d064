// The message format between the injected script and the Windows shell,
// as the host sees it: the page posts {id, text} (text: the call's message
// of shell_message.h), the host answers with the JSON {id, text} (text: the
// answer envelope).

// One posted message ({type, json} as the fake web view kept it), read as
// the host reads it.
export function callOf(post) {
  const value = JSON.parse(post.json);
  if (value === null || typeof value !== 'object' || typeof value.text !== 'string') {
    return { id: undefined, message: { unreadable: post } };
  }
  return { id: value.id, message: JSON.parse(value.text) };
}

// The data of the host's answer to `call`.
export function answerTo(call, envelopeText) {
  return { id: call.id, text: envelopeText };
}
