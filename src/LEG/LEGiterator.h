// LEGiterator: the iterator interface of the LEG containers.
#ifndef LEGITERATOR_H
#define LEGITERATOR_H

template <class K, class V> class LEGiterator
{
public:
   virtual ~LEGiterator() = default;
   // Moves to the next entry; false when there is none.
   virtual bool next() = 0;
   // The same, and delivers the entry's key and value.
   virtual bool next(K& Key, V& Value) = 0;
   // Back to the state before the first entry.
   virtual void reset() = 0;
   virtual const K& key() const = 0;
   virtual V& value() const = 0;
};

#endif
