package brenvo.util;

import javax.swing.event.DocumentEvent;
import javax.swing.event.DocumentListener;

/** A text field listener for when any change of the content matters alike. */
@FunctionalInterface
public interface SimpleDocumentListener extends DocumentListener {
    void onChange(DocumentEvent event);

    @Override
    default void insertUpdate(DocumentEvent event) {
        onChange(event);
    }

    @Override
    default void removeUpdate(DocumentEvent event) {
        onChange(event);
    }

    @Override
    default void changedUpdate(DocumentEvent event) {
        onChange(event);
    }
}
