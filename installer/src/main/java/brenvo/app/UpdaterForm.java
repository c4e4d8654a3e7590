package brenvo.app;

import static brenvo.app.WindowLayout.FIXED;
import static brenvo.app.WindowLayout.FLEXIBLE;
import static brenvo.app.WindowLayout.cell;

import brenvo.util.Lang;
import com.intellij.uiDesigner.core.GridConstraints;
import com.intellij.uiDesigner.core.GridLayoutManager;
import java.awt.Insets;
import javax.swing.JButton;
import javax.swing.JFrame;
import javax.swing.JLabel;
import javax.swing.JPanel;
import javax.swing.JProgressBar;

/** The updater window: picture, description, the Update button carrying progress, and the bar. */
final class UpdaterForm extends JFrame {
    private final JButton updateButton = new JButton(Lang.require("window.updater.button.update"));
    private final JProgressBar progressBar = WindowLayout.progressBar();

    UpdaterForm(App app) {
        JPanel root = new JPanel(new GridLayoutManager(5, 1, new Insets(0, 10, 10, 10), -1, -1));
        root.add(WindowLayout.picture(), WindowLayout.pictureCell(0));
        root.add(
                new JLabel(LabelText.of(Lang.require("window.updater.label.message"))),
                cell(1, 0, GridConstraints.ANCHOR_WEST, GridConstraints.FILL_NONE, FLEXIBLE, FIXED));
        root.add(WindowLayout.filler(), WindowLayout.verticalFiller(2, 0));
        root.add(updateButton, WindowLayout.fullWidth(3));
        root.add(progressBar, WindowLayout.fullWidth(4));
        setContentPane(root);

        updateButton.addActionListener(event -> app.update());

        WindowLayout.finishMainWindow(this, app);
    }

    void setProgressBar(int percent) {
        progressBar.setValue(percent);
    }

    /** The Update button carries the progress message as its label. */
    void setProgressMessage(String text) {
        updateButton.setText(text);
    }

    /** Update off for good once updating starts. */
    void setUpdating(boolean updating) {
        updateButton.setEnabled(!updating);
    }

    JButton updateButton() {
        return updateButton;
    }

    JProgressBar progressBar() {
        return progressBar;
    }
}
